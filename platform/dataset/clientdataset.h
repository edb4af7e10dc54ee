#pragma once

#include "platform/dataset/datasetrow.h"
#include "platform/dataset/fielddef.h"
#include "platform/dataset/packet.h"
#include "platform/dataset/rowfilter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace tk::dataset {

class ProviderAccess;

// A cached copy of a provider's rows that the client browses and edits, with a log of its changes
// that applyUpdates sends back as one batch. Rows come a packet at a time (or all at once); a filter
// hides rows without removing them from the cache. The dataset can also stand alone, with fields of
// its own, filled from a file.
class ClientDataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(ClientDataSet&)>;

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // --- set-up (while inactive)
    void setProvider(ProviderAccess* access, const QString& providerName);
    QString providerName() const { return m_providerName; }
    // Rows per packet; -1 (the default) fetches every row at once.
    void setPacketRecords(int count);
    int packetRecords() const { return m_packetRecords; }
    void addCalculatedField(const QString& name, ValueKind kind, int size = 0);
    // A field that shows `resultField` of the row of `lookupDataSet` whose `lookupKeyField` equals this
    // row's `keyField`; NULL when no row (or no dataset) matches. Like a calculated field it is never
    // sent to a provider, and it is worked out again whenever the row's fields are, before OnCalcFields.
    void addLookupField(const QString& name, ValueKind kind, int size, const QString& keyField,
                        ClientDataSet& lookupDataSet, const QString& lookupKeyField, const QString& resultField);
    // "c_excluido=false"; empty for none. Applies at once to an open dataset.
    void setFilter(const QString& expression);
    QString filter() const { return m_filter.text(); }

    // --- events, in the order the platform fires them (see docs/datapackets.md)
    void setOnNewRecord(Handler h) { m_onNewRecord = std::move(h); }
    void setBeforePost(Handler h) { m_beforePost = std::move(h); }
    void setAfterPost(Handler h) { m_afterPost = std::move(h); }
    void setAfterApplyUpdates(Handler h) { m_afterApply = std::move(h); }
    void setAfterScroll(Handler h) { m_afterScroll = std::move(h); }
    void setOnCalcFields(Handler h) { m_onCalcFields = std::move(h); }

    // --- opening and fetching
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // An open dataset with the given fields, no rows and no provider.
    void createDataSet(const Fields& fields);
    // Fetches the selection again, keeping the current row where it still exists. Refused while rows
    // are being edited or changes wait to be applied.
    void refresh();
    // Reads the current row again from the provider by its key fields.
    void refreshRecord();
    bool fetchMore(); // one more packet; false when everything is here
    bool fetchMore(int rows); // a packet of that many rows instead of the dataset's own
    void fetchAll(); // the rest at once
    bool allFetched() const { return m_allFetched; }

    // --- fields and values
    const Fields& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const { return m_fields.indexOf(name); }
    const FieldDef& field(const QString& name) const { return m_fields.at(m_fields.require(name)); }
    // Of the current row (its edit buffer while editing); NULL without a current row.
    QVariant value(const QString& field) const;
    QVariant value(int field) const;
    bool isNull(const QString& field) const;
    // Of visible row `row` (its edit buffer when it is the row being edited).
    const QVariant& valueAt(int row, int field) const;
    // Needs edit or insert state; checks kind, range and size (DataSetError, value unchanged).
    void setValue(const QString& field, const QVariant& value);
    void setValue(int field, const QVariant& value);

    // --- navigation over the visible rows
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    // The rows of the whole selection: those not fetched yet plus the visible ones. Asks the
    // provider when its packets have not told it yet.
    qint64 selectionCount();
    int currentRow() const { return m_current; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last(); // fetches every row
    void next(); // fetches the next packet at the end of those fetched
    void prior();
    bool moveTo(int row);
    // Fetches every row and moves to the first whose fields equal the values.
    bool locate(const QString& field, const QVariant& value);
    bool locate(const QStringList& fields, const QVariantList& values);
    // `resultField` of the first visible row whose `keyField` equals `key`, without moving the current
    // row or fetching more; NULL when there is none.
    QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField) const;

    // --- editing
    State state() const { return m_state; }
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();

    // --- change log
    int changeCount() const;
    struct PendingChange
    {
        ChangeKind kind;
        RowValues values; // current values; the fetched ones for a delete
        QString refusal; // the server's message when the last apply refused it
    };
    QList<PendingChange> pendingChanges() const; // in the order they will be sent
    QString firstRefusal() const;
    // Posts a row being edited, sends the log and returns the number of changes refused. Refused
    // changes stay in the log with the server's message; when the server kept nothing of the batch
    // (more refused than maxErrors), every change stays.
    int applyUpdates(int maxErrors);
    void cancelUpdates();

    // --- files
    void saveToFile(const QString& path) const;
    void loadFromFile(const QString& path);

    // --- nested datasets: the rows of a DataSet field of the current row, read-only
    ClientDataSet* nestedDataSet(const QString& field);
    bool isReadOnly() const { return m_master != nullptr; }

signals:
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void valueChanged(int row, int field);
    void currentChanged(int row);
    void stateChanged();

private:
    friend class CalcScope;
    void requireActive() const;
    void requireBrowse(const char* action) const;
    void requireWritable() const;
    QString label() const;
    void setState(State s);
    void setCurrent(int row, bool scrolled);
    void fireAfterScroll();
    const RowValues* currentValues() const;

    // fetching (clientdataset_fetch.cpp)
    void openFromPacket(DataPacket packet, bool fromProvider);
    DataPacket fetchFirst(const Fields* known); // the first packet of a fresh selection
    void installFields(const Fields& dataFields);
    std::vector<std::unique_ptr<DataSetRow>> makeRows(std::vector<RowValues> values);
    void resetRows(std::vector<std::unique_ptr<DataSetRow>> rows, qint64 selectionCount, bool fromProvider, bool eof);
    void takeSelectionCount(qint64 count); // as a packet tells it, -1 when it does not
    void replaceRows(std::vector<RowValues> rows);
    std::unique_ptr<DataSetRow> makeRow(RowValues values);
    bool fetchPacket(int rows); // -1: every row left
    void appendFetched(std::vector<RowValues> rows);
    void rebuildView(DataSetRow* keepCurrent);
    void reloadFromMaster();
    void loadFromMasterRow();
    ProviderAccess& access() const;

    // editing (clientdataset_edit.cpp)
    void beginInsert(bool append);
    void calculate(RowValues& values);
    void lookUp(RowValues& values) const; // clientdataset_lookup.cpp
    void recalculateBuffer();
    bool passesFilter(const RowValues& values) const { return m_filter.matches(values); }
    void hideIfFiltered(int row);
    void eraseRow(DataSetRow* row);

    // change log (clientdataset_updates.cpp)
    std::vector<DataSetRow*> changedRows() const;

    ProviderAccess* m_access = nullptr;
    QString m_providerName;
    int m_packetRecords = -1;
    std::vector<FieldDef> m_calcDefs;
    struct LookupDef
    {
        QString field, keyField, lookupKeyField, resultField;
        QPointer<ClientDataSet> dataSet;
        // Where the four fields stand, found again whenever either dataset's fields change.
        struct Positions
        {
            quint64 fields = 0, otherFields = 0;
            int field = -1, key = -1, otherKey = -1, otherResult = -1;
        };
        mutable Positions at;
    };
    std::vector<LookupDef> m_lookups;
    // What look-ups into this dataset search: by field, the first visible row of each key value, made
    // when a look-up first needs it and dropped whenever the visible rows or their values change.
    struct LookupIndex
    {
        quint64 version = 0;
        bool usable = false; // false: a value of another kind is there, so rows are searched one by one
        QHash<QString, int> texts;
        QHash<double, int> numbers;
    };
    mutable std::vector<LookupIndex> m_lookupIndexes; // by field number
    quint64 m_rowsVersion = 1; // moves on at every change of the visible rows
    quint64 m_fieldsVersion = 1; // moves on whenever the fields are installed
    const LookupIndex& lookupIndex(int field) const; // clientdataset_lookup.cpp
    // The result field's value in the first visible row whose key matches; null when none does.
    const QVariant* lookupAt(int keyIndex, const QVariant& key, int resultIndex) const;
    LookupDef::Positions& positionsOf(const LookupDef& l) const;
    // What the look-up shows for the key in values: NULL where the key is NULL or matches no row.
    QVariant lookedUp(const LookupDef& l, LookupDef::Positions& at, const RowValues& values) const;
    bool isLookupKey(int field) const;
    RowFilter m_filter;

    Handler m_onNewRecord, m_beforePost, m_afterPost, m_afterApply, m_afterScroll, m_onCalcFields;

    Fields m_fields;
    std::vector<std::unique_ptr<DataSetRow>> m_rows; // every cached row, deleted ones included
    std::vector<DataSetRow*> m_view; // the visible rows in order
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_allFetched = true;
    qint64 m_serverCount = 0; // -1 until a packet tells it
    qint64 m_fetchedCount = 0;
    quint64 m_changeCounter = 0;

    DataSetRow* m_editRow = nullptr;
    RowValues m_buffer;
    int m_currentBeforeInsert = -1;
    RowValues* m_calcRow = nullptr;

    ClientDataSet* m_master = nullptr;
    QString m_masterField;
    int m_masterFieldAt = -1; // where the master's field was last found: a move of the master hashes no name
    // The master's nested field list the fields were last installed from: a move of the master to a
    // row of the same packet installs nothing again.
    std::shared_ptr<const Fields> m_fieldsFrom;
    QHash<QString, ClientDataSet*> m_nested; // lower-case field name
};

} // namespace tk::dataset
