#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAbstractItemModel;

namespace tk::dataset {
class DataSetModel;
}

namespace tk::ui {

// The text of each row of one column as incremental search compares it, read once and kept until the
// row changes: typing a name into a long list then compares plain strings instead of asking the model
// for every cell on every key. Texts are kept for the rows from the top down to the last one compared;
// a change to a row drops its text and those of the rows below it. They are kept as shown and compared
// without regard to case character by character, which folds each character as folding the whole
// text would, without making a folded copy of every row's text.
class SearchTexts : public QObject
{
    Q_OBJECT
public:
    explicit SearchTexts(QAbstractItemModel& model, QObject* parent = nullptr);

    void setColumn(int column); // drops every text when the column changes
    // The first row from `from` on whose text starts with `text`, without regard to case; -1 when none
    // of the model's rows does.
    int find(const QString& text, int from);
    // Whether `row` and every row above it are unchanged since their texts were compared.
    bool keeps(int row) const { return row >= 0 && row < int(m_texts.size()); }

private:
    const QString& text(const QAbstractItemModel& rows, const tk::dataset::DataSetModel* dataSetRows, int row);
    const QAbstractItemModel& rowsAsShown() const;
    void dropFrom(int row);

    QAbstractItemModel& m_model;
    int m_column = -1;
    std::vector<QString> m_texts; // rows 0..size-1
};

} // namespace tk::ui
