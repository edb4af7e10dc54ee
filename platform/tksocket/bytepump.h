#pragma once

#include <QObject>

class QIODevice;

namespace tk::tksocket {

// Copies the bytes that arrive on one socket to another, unchanged, holding back while the other has
// more than a limit still unsent so that a slow peer cannot make the relay buffer without bound.
class BytePump : public QObject
{
public:
    BytePump(QIODevice* from, QIODevice* to, QObject* parent);

    void pump();
    // Copies whatever is left, ignoring the limit: the sending side has closed.
    void drain();

private:
    void copy(qint64 limit);

    QIODevice* m_from;
    QIODevice* m_to;
};

} // namespace tk::tksocket
