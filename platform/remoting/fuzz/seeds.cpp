// Writes the seed corpora of the remoting harnesses with the wire's own writers:
// remoting_fuzz_seeds <corpus folder>.
#include "platform/fuzzsupport/seedcorpus.h"
#include "platform/remoting/handover.h"
#include "platform/remoting/messages.h"

#include <QCoreApplication>
#include <QDateTime>

using namespace tk::remoting;
using tk::fuzz::seedRoot;
using tk::fuzz::writeSeed;

namespace {

// Strips the 4-byte frame header, so the plain-call corpus gets bare payloads: that harness passes
// its whole input straight to checkPayload.
QByteArray payload(const QByteArray& frame) { return frame.mid(4); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The corpus folder comes from the command line. Each harness gets a subfolder named after it.
    const QString root = seedRoot(argc, argv);
    const QString frames = root + QStringLiteral("/remoting_frame_fuzz");
    const QString plain = root + QStringLiteral("/remoting_plaincall_fuzz");
    const QString handovers = root + QStringLiteral("/remoting_handover_fuzz");

    // This open names both identifiers. byProgId below leaves the class identifier empty, which
    // parseOpen still accepts because the program identifier is set.
    const QByteArray open = wire::encode(wire::OpenRequest{QStringLiteral("{9B1E2A40-1C53-4D5B-8E0F-3A1D6C7B8E90}"),
                                                           QStringLiteral("TaskarionServer.Taskarion")});
    const QByteArray byProgId = wire::encode(wire::OpenRequest{{}, QStringLiteral("TaskarionServer.Taskarion")});
    // One argument of each kind listed: empty, null, a 32-bit integer, the largest 32-bit integer
    // through fromInteger, a double, a bool, non-ASCII text, a blob with zero and high bytes, and
    // a date.
    const QList<Variant> everyKind{Variant(),
                                   Variant::null(),
                                   Variant(qint32(-7)),
                                   Variant::fromInteger(2147483647),
                                   Variant(2.5),
                                   Variant(true),
                                   Variant(QStringLiteral("São Paulo")),
                                   Variant(QByteArray("\x00\x01\xfe\xff", 4)),
                                   Variant::fromAutomationDate(46000.75)};
    const QByteArray signIn = wire::encode(
        wire::CallRequest{1, QStringLiteral("usuario_valido"), {Variant("ADMIN"), Variant("secret"), Variant(0)}});
    const QByteArray allKinds = wire::encode(wire::CallRequest{2, QStringLiteral("AS_GetRecords"), everyKind});
    const QByteArray noArgs = wire::encode(wire::CallRequest{3, QStringLiteral("Nova_Chave"), {}});
    // A 48-byte blob result, which encode writes through appendValue's direct blob path.
    const QByteArray result = wire::encode(wire::ResultReply{2, Variant(QByteArray(48, 'x'))});
    const QByteArray dateResult = wire::encode(wire::ResultReply{4, Variant::fromAutomationDate(45000.5)});
    const QByteArray error =
        wire::encode(wire::ErrorReply{7, -2147467259, QStringLiteral("Access denied! Contact administrator")});
    // An error with no id, the shape parseOpenAnswer reads through parseReply.
    const QByteArray openError =
        wire::encode(wire::ErrorReply{std::nullopt, -2147221164, QStringLiteral("Class not registered")});

    // Past the budget of items before sign-in, by one: a call of 16,384 arguments is 16,387 items.
    const QByteArray overBudget =
        wire::encode(wire::CallRequest{5, QStringLiteral("AS_ApplyUpdates"), QList<Variant>(16384, Variant(true))});

    writeSeed(frames, QStringLiteral("open"), open);
    writeSeed(frames, QStringLiteral("open-by-progid"), byProgId);
    writeSeed(frames, QStringLiteral("opened"), wire::encodeOpened());
    // Frames are concatenated into one stream, because checkFrames reads them one after another
    // off the same device.
    writeSeed(frames, QStringLiteral("open-then-calls"), open + signIn + allKinds + noArgs);
    // The client's side of a conversation: an opened answer, then two results and an error.
    writeSeed(frames, QStringLiteral("answers"), wire::encodeOpened() + result + dateResult + error);
    writeSeed(frames, QStringLiteral("open-refused"), openError);
    writeSeed(frames, QStringLiteral("open-then-call-over-budget"), open + overBudget);

    // The plain-call corpus takes bare payloads of the same messages, replies included. For a
    // reply, the one-pass call reader must either refuse it or agree with the general decoder.
    writeSeed(plain, QStringLiteral("sign-in"), payload(signIn));
    writeSeed(plain, QStringLiteral("every-kind"), payload(allKinds));
    writeSeed(plain, QStringLiteral("no-args"), payload(noArgs));
    writeSeed(plain, QStringLiteral("result"), payload(result));
    writeSeed(plain, QStringLiteral("date-result"), payload(dateResult));
    writeSeed(plain, QStringLiteral("error"), payload(error));
    writeSeed(plain, QStringLiteral("call-over-budget"), payload(overBudget));

    // Each stream is wrapped in the length-prefixed hand-over message. The handover harness sends
    // it with a descriptor attached and then reads the bytes after the length as frames.
    writeSeed(handovers, QStringLiteral("open"), handover::message(open));
    writeSeed(handovers, QStringLiteral("open-then-call"), handover::message(open + signIn));
    // Only the first nine bytes of the call follow the open, so the open is read whole and an
    // incomplete frame stays behind it.
    writeSeed(handovers, QStringLiteral("open-cut-short"), handover::message(open + signIn.left(9)));
    writeSeed(handovers, QStringLiteral("open-then-call-over-budget"), handover::message(open + overBudget));
    return 0;
}
