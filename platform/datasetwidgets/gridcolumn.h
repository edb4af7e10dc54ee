#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

namespace tk::dataset {

class ClientDataSet;

// How a grid column shows its field.
enum class ColumnStyle {
    Plain, // the value as text
    Check, // a Boolean as a check mark
    LookUp, // the name behind a code, from another dataset
    Picture, // a picture chosen by value (or the picture a Blob holds), no text
    PictureText, // a picture and a text chosen by value
    Currency // a number as money, in the locale's currency form
};

// One value of a picture column: the picture (index into GridColumn::images) and text it shows.
struct PictureItem
{
    QVariant value;
    int image = -1;
    QString text;
};

// A column of a dataset grid, described rather than coded.
struct GridColumn
{
    QString field;
    QString caption; // the field name when empty
    ColumnStyle style = ColumnStyle::Plain;

    ClientDataSet* lookupDataSet = nullptr; // LookUp: the list, its key field and the field shown
    QString lookupKeyField;
    QString lookupDisplayField;

    QList<QIcon> images; // Picture, PictureText
    QList<PictureItem> pictures;

    static GridColumn plain(const QString& field, const QString& caption = {})
    {
        return {field, caption, ColumnStyle::Plain, nullptr, {}, {}, {}, {}};
    }
    static GridColumn check(const QString& field, const QString& caption = {})
    {
        return {field, caption, ColumnStyle::Check, nullptr, {}, {}, {}, {}};
    }
    static GridColumn currency(const QString& field, const QString& caption = {})
    {
        return {field, caption, ColumnStyle::Currency, nullptr, {}, {}, {}, {}};
    }
    static GridColumn lookUp(const QString& field, const QString& caption, ClientDataSet* list, const QString& keyField,
                             const QString& displayField)
    {
        return {field, caption, ColumnStyle::LookUp, list, keyField, displayField, {}, {}};
    }
    static GridColumn picture(const QString& field, const QString& caption, const QList<QIcon>& images = {},
                              const QList<PictureItem>& items = {})
    {
        return {field, caption, ColumnStyle::Picture, nullptr, {}, {}, images, items};
    }
    static GridColumn pictureText(const QString& field, const QString& caption, const QList<QIcon>& images,
                                  const QList<PictureItem>& items)
    {
        return {field, caption, ColumnStyle::PictureText, nullptr, {}, {}, images, items};
    }
};

} // namespace tk::dataset
