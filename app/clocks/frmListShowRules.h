#pragma once
// The show rules list: every show rules set of the open station, the default one ticked. Every
// choice of the side menu's show rules list makes a new window.

#include "app/clocks/RuleSetListWindow.h"

class frmListShowRules : public RuleSetListWindow {
    Q_OBJECT
public:
    explicit frmListShowRules(QWidget* parent = nullptr);
    ~frmListShowRules() override;
};
