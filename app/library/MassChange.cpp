// The mass change of songs and links: the checks before the run, the run over the items in
// savepoints and groups, and what follows each group's commit.

#include "app/library/MassChange.h"

#include "app/database/clsSVDatabase.h"

MassChange::MassChange(clsSVDatabase& database, MassChangeKind kind) : m_db(database), m_kind(kind)
{
}

MassChange::~MassChange() = default;

std::vector<int32_t> MassChange::SelectedItems(MassChangeKind kind, const std::vector<std::pair<QString, bool>>& rows)
{
    (void)kind;
    (void)rows;
    return {};
}

std::optional<MassChangeRefusal> MassChange::Check(const MassChangeFields& fields)
{
    (void)fields;
    return std::nullopt;
}

QString MassChange::ConfirmationText(const MassChangeFields& fields, const QString& cartWord) const
{
    (void)fields;
    (void)cartWord;
    return {};
}

MassChangeResult MassChange::Run(const MassChangeFields& fields, const std::vector<int32_t>& itemNumbers,
                                 bool showProgress)
{
    (void)fields;
    (void)itemNumbers;
    (void)showProgress;
    (void)m_db;
    return {};
}

void MassChange::ShowOutcome(const MassChangeResult& result, MassChangeKind kind)
{
    (void)result;
    (void)kind;
}
