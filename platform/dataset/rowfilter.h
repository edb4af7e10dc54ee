#pragma once

#include "platform/dataset/fielddef.h"
#include "platform/dataset/packet.h"

#include <QString>
#include <QVariant>

namespace tk::dataset {

// A dataset filter of the form `field=literal`: the literal is true or false (any letter case), a
// number, or text in single quotes. A row passes when its value equals the literal; NULL never does.
class RowFilter
{
public:
    RowFilter() = default;
    // DataSetError for any other expression. An empty text is no filter.
    static RowFilter parse(const QString& expression);

    bool isEmpty() const { return m_field.isEmpty(); }
    const QString& text() const { return m_text; }
    // Ties the filter to the dataset's fields; DataSetError when the field is missing or its kind
    // cannot equal the literal.
    void bind(const Fields& fields);
    bool matches(const RowValues& row) const;

private:
    QString m_text;
    QString m_field;
    QVariant m_literal;
    int m_index = -1;
};

} // namespace tk::dataset
