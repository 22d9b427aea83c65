#include "controls/graphics/cWizardPage.h"

std::shared_ptr<cWizardPage> cWizardPage::Copy() const
{
    auto copy = std::make_shared<cWizardPage>(*this);
    copy->BackVisible = true;
    copy->NextVisible = true;
    copy->CancelVisible = true;
    copy->m_pageIndex = -1;
    return copy;
}
