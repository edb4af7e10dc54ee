#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace tk::remoting::handover {

// TkSocket gives an accepted client connection to the server program itself, so that no relay stands
// between them: over a local socket of the program's own it sends one message, a 4-byte big-endian
// length and the bytes it read from the client so far (the opening and whatever followed), with the
// client's descriptor attached. The program answers with one byte: kAccepted just before it answers the
// opening (from then on the client is its own), kRefused when TkSocket should relay instead. A program
// that closes without a word was ending and never answered the client: TkSocket links again.
inline constexpr char kAccepted = 'A';
inline constexpr char kRefused = 'R';
// TkSocket reads no more than an opening and one read buffer behind it before handing over.
inline constexpr qint64 kMaxBytes = 256 * 1024;

// Whether this platform can pass a descriptor to another process.
bool supported();

// The local socket name a server listening on localName takes hand-overs on.
QString serverName(const QString& localName);

// The message for the bytes read so far.
QByteArray message(const QByteArray& bytes);

// Writes the start of a message on a connected, non-blocking local socket with the descriptor attached.
// Returns how many bytes went out (the caller writes the rest as usual), -1 when nothing could be sent.
qint64 sendWithDescriptor(int channel, const QByteArray& message, int descriptor);

// Takes one message off a non-blocking local socket as its bytes arrive. Descriptors received and not
// taken are closed with the receiver.
class Receiver
{
public:
    enum class Step { More, Done, Bad };

    explicit Receiver(int channel);
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    Step read();
    QString errorString() const { return m_error; }
    // The bytes of a whole message, without its length.
    QByteArray bytes() const;
    // The one descriptor of a whole message; the caller owns it from now on.
    int takeDescriptor();

private:
    Step fail(const QString& why);

    int m_channel;
    QByteArray m_buffer;
    std::vector<int> m_descriptors;
    QString m_error;
};

// The accepting answer owed on a hand-over channel until the connection's first frame goes out.
// Dropped unanswered, it closes the channel without a word.
class Answer
{
public:
    Answer() = default;
    explicit Answer(int channel)
        : m_channel(channel)
    {
    }
    Answer(Answer&& other) noexcept
        : m_channel(std::exchange(other.m_channel, -1))
    {
    }
    Answer& operator=(Answer&& other) noexcept;
    ~Answer();

    void accept();

private:
    int m_channel = -1;
};

// Whether descriptor is a connected TCP socket, and why not.
bool isConnectedTcpSocket(int descriptor, QString* why);
// Whether the other end of a local socket runs as this program's user.
bool peerIsThisUser(int channel);

} // namespace tk::remoting::handover
