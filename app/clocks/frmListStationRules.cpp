/*
 * Builds the shared rule set list with true, which selects station rules.
 */
#include "app/clocks/frmListStationRules.h"

frmListStationRules::frmListStationRules(QWidget* parent) : RuleSetListWindow(true, parent)
{
}

frmListStationRules::~frmListStationRules() = default;
