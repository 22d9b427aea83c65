#pragma once
// The link search dialog ("Search for a Link"): the links' criteria, with the link title, the
// sweeper box and the product title, and no styles.

#include "app/library/frmSearchForItem.h"

class frmSearchForLink : public frmSearchForItem {
    Q_OBJECT
public:
    explicit frmSearchForLink(QWidget* parent = nullptr);
};
