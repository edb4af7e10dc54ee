#pragma once

#include "platform/report/definition.h"
#include "platform/report/pagemodel.h"

#include <QHash>

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::report {

// The datasets a definition names, by name (case does not matter).
using DataSources = QHash<QString, dataset::ClientDataSet*>;

// Runs a definition over datasets into a prepared report. Each data band walks its dataset from the
// first row (nested datasets follow their master row); a closed top-level dataset is opened first.
class ReportEngine
{
public:
    ReportEngine(const ReportDefinition& definition, DataSources sources);

    void setCurrencySymbol(const QString& symbol) { m_currency = symbol; }
    PreparedReport prepare();

private:
    const ReportDefinition& m_definition;
    DataSources m_sources;
    QString m_currency;
};

} // namespace tk::report
