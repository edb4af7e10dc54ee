// The real server under change batches whose lists and maps declare more items than they hold: a
// count of 2^63 or more must neither pass for an open-ended list nor wrap round to a small one. Such a
// batch is refused, nothing is written, and the connection goes on.
#include "server/rdm/tests/rawpeerfixture.h"

#include <QCborArray>
#include <QtEndian>

namespace {

struct CountCase
{
    const char* label;
    const char* listHead; // the head of the list of changes
    const char* changeHead; // the head of its one change, a map of two pairs
    const char* after; // what follows the change
    bool applied;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.label; }

QByteArray text(const char* s) { return QCborValue(QString::fromLatin1(s)).toCbor(); }

// {"changes": [{"kind": "insert", "new": {"C_NomePc": "Batch"}}]}, with the heads and the tail given.
QByteArray changeBatch(const CountCase& c)
{
    const QByteArray change = text("kind") + text("insert") + text("new")
        + QCborValue(QCborMap{{QStringLiteral("C_NomePc"), QStringLiteral("Batch")}}).toCbor();
    return QByteArray::fromHex("a1") + text("changes") + QByteArray::fromHex(c.listHead)
        + QByteArray::fromHex(c.changeHead) + change + QByteArray::fromHex(c.after);
}

// AS_ApplyUpdates on the computers' provider, with no tolerance.
QByteArray applyFrame(const QByteArray& batch)
{
    QByteArray payload = QCborValue(QCborMap{{QStringLiteral("op"), QStringLiteral("call")},
                                             {QStringLiteral("id"), 2},
                                             {QStringLiteral("method"), QStringLiteral("AS_ApplyUpdates")},
                                             {QStringLiteral("args"), QCborArray{QStringLiteral("dsp_pcs"), batch, 0}}})
                             .toCbor();
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

class DeclaredCounts : public RawPeerWireFixture, public ::testing::WithParamInterface<CountCase>
{
};

TEST_P(DeclaredCounts, BeyondTheBytesAreRefusedAndNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(openPeer());
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QStringList before = storedComputers();

    peer.sendBytes(applyFrame(changeBatch(GetParam())));
    const QCborMap answer = peer.readMap();
    if (GetParam().applied) {
        EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "result")
            << answer.value(QStringLiteral("message")).toString().toStdString();
        EXPECT_EQ(storedComputers(), before + QStringList{"Batch"});
        return;
    }
    EXPECT_EQ(answer.value(QStringLiteral("op")).toString(), "error");
    EXPECT_TRUE(answer.value(QStringLiteral("message")).toString().startsWith("The change batch is malformed: "))
        << answer.value(QStringLiteral("message")).toString().toStdString();
    EXPECT_EQ(storedComputers(), before);

    peer.sendCall(3, "Existe_Admin", {});
    EXPECT_EQ(peer.readMap().value(QStringLiteral("value")), QCborValue(true)) << "the connection goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Wire, DeclaredCounts,
    ::testing::Values(CountCase{"TheCountItHolds", "81", "a2", "", true},
                      CountCase{"TwoToTheSixtyThreeAndOneChangesThenABreak", "9b8000000000000001", "a2", "ff", false},
                      CountCase{"TwoToTheSixtyThreeChangesThenABreak", "9b8000000000000000", "a2", "ff", false},
                      CountCase{"TheLargestCountOfChangesThenABreak", "9bffffffffffffffff", "a2", "ff", false},
                      CountCase{"AChangeOfPairsThatWrapToTwo", "81", "bb8000000000000002", "", false},
                      CountCase{"AChangeOfTwoToTheSixtyTwoPairsThenABreak", "81", "bb4000000000000000", "ff", false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
