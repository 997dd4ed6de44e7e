/*
 * Gives every direct QToolButton child of the bar whose object name ends in "_ext_button" the
 * translated name and tip "More buttons".
 */
#include "widgets/ToolBarExtension.h"

#include <QToolButton>

void ToolBarExtension::name(QWidget *bar)
{
    const auto buttons = bar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    for (QToolButton *button : buttons) {
        if (!button->objectName().endsWith(QLatin1String("_ext_button")))
            continue;
        button->setAccessibleName(tr("More buttons"));
        button->setToolTip(tr("More buttons"));
    }
}
