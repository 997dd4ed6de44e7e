#include "frmMain.h"

// Wiring of the file, clipboard and find commands.
void frmMain::wireDocumentCommands()
{
}
