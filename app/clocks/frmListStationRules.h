#pragma once
// The station rules list: every station rules set of the open station, the default one ticked.
// Every choice of the side menu's station rules list makes a new window.

#include "app/clocks/RuleSetListWindow.h"

class frmListStationRules : public RuleSetListWindow {
    Q_OBJECT
public:
    explicit frmListStationRules(QWidget* parent = nullptr);
    ~frmListStationRules() override;
};
