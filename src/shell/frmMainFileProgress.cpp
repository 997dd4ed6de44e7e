// The main window's display of long opens and saves.
#include "frmMain.h"

#include <QStatusBar>

#include "FileProgress.h"
#include "engine/view/TextEngineView.h"

void frmMain::wireFileProgress()
{
    m_fileProgress = std::make_unique<FileProgress>(*statusBar());
    Text1->setFileJobObserver(m_fileProgress.get());
}
