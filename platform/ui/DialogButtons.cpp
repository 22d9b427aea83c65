#include "platform/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ui {

void NewOkCancel(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), parent);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), parent);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
}

QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel, int minimumWidth)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {ok, cancel}) {
        if (minimumWidth > 0)
            button->setMinimumWidth(minimumWidth);
        buttons->addWidget(button);
    }
    return buttons;
}

} // namespace ui
