/*
 * Builds the shared rule set list with false, which selects show rules.
 */
#include "app/clocks/frmListShowRules.h"

frmListShowRules::frmListShowRules(QWidget* parent) : RuleSetListWindow(false, parent)
{
}

frmListShowRules::~frmListShowRules() = default;
