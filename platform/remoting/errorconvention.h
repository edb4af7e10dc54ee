#pragma once

#include <QString>

namespace tk::remoting {

struct ErrorInfo
{
    qint32 code;
    QString message;
};

// The code and text an error frame carries for the exception being handled (call it inside a catch
// block): a RemoteError with a negative code keeps its code; every other exception is E_UNEXPECTED
// with its message. The caller's result stays empty.
ErrorInfo currentExceptionError();

} // namespace tk::remoting
