#pragma once

#include "platform/ui/grid/datagridcolumn.h"

#include <QSize>

namespace tk::client::lists {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;

// Every list opens at the same size; the user scrolls what does not fit.
inline constexpr QSize kListSize{691, 505};

inline DataGridColumn text(const char* field, const char* caption)
{
    return {GridColumn::plain(QString::fromLatin1(field), QString::fromLatin1(caption))};
}

inline DataGridColumn money(const char* field, const char* caption)
{
    return {GridColumn::currency(QString::fromLatin1(field), QString::fromLatin1(caption))};
}

inline DataGridColumn hidden(const char* field) { return DataGridColumn::hidden(QString::fromLatin1(field)); }

// A Boolean as picture 0 (true) or 1 (false) of the shared pictures, without text.
inline DataGridColumn yesNoPicture(const char* field, const char* caption, const QList<QIcon>& pictures)
{
    return {GridColumn::picture(QString::fromLatin1(field), QString::fromLatin1(caption), pictures,
                                {{true, 0, {}}, {false, 1, {}}})};
}

// The name behind a code, from a look-up list.
inline DataGridColumn lookUp(const char* field, const char* caption, tk::dataset::ClientDataSet& list,
                             const char* keyField, const char* nameField)
{
    return {GridColumn::lookUp(QString::fromLatin1(field), QString::fromLatin1(caption), &list,
                               QString::fromLatin1(keyField), QString::fromLatin1(nameField))};
}

} // namespace tk::client::lists
