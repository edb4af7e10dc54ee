#pragma once

#include <QString>
#include <stdexcept>

namespace tk::dataset {

// A misuse of a dataset or provider, or input that does not fit it (an unknown field, a value of the
// wrong kind, text longer than its field, a malformed packet).
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// Thrown by a provider's before-change hook to refuse one change of an apply with a message; the
// change is reported back as refused, the rest of the batch follows the apply's tolerance.
class ChangeRefused : public DataSetError
{
public:
    using DataSetError::DataSetError;
};

} // namespace tk::dataset
