/*
 * Tests how named calls reach a CounterObject through ServerObject::invoke. Names match without
 * regard to case. Unknown names and wrong argument counts are refused with fixed codes and
 * messages before any body runs. Arguments are converted to the declared types, a method with no
 * result answers empty, and provider calls go to a separate handler. MethodTable::bind refuses a
 * body that disagrees with the object's description. The last test shows how currentExceptionError
 * maps thrown values to codes.
 */
#include "platform/remoting/errorconvention.h"
#include "platform/remoting/methodtable.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/tests/counterobject.h"

#include <QCborMap>
#include <QCborValue>
#include <gtest/gtest.h>

using namespace tk::remoting;
using tk::remoting::testing::CounterObject;

namespace {

// Turns whatever f throws into an ErrorInfo; if nothing is thrown it returns code 0 with "no
// error", so an expected code or message fails visibly.
ErrorInfo errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        return currentExceptionError();
    }
    return {0, QStringLiteral("no error")};
}

class MethodDispatch : public ::testing::Test
{
protected:
    CounterObject object;
    // Calls go through the ServerObject base so the test uses the same entry point as the server.
    ServerObject& target = object;
    Variant call(const QString& name, const QList<Variant>& args = {}) { return target.invoke(name, args); }
};

TEST_F(MethodDispatch, NamesMatchWithoutRegardToCase)
{
    EXPECT_EQ(call("INCREMENT"), Variant(1));
    // One object lives for the whole test, so the second Increment, in another case, counts on
    // from 1 to 2.
    EXPECT_EQ(call("increment"), Variant(2));
    EXPECT_EQ(call("aDd", {2, 3}), Variant(5));
}

TEST_F(MethodDispatch, UnknownAndUnbuiltNamesAreRefusedWithThePlatformError)
{
    // The empty name is refused the same way as any unknown one.
    for (const char* name : {"Nova_Chave", "NotBuilt", ""}) {
        const ErrorInfo e = errorOf([&] { call(name); });
        EXPECT_EQ(e.message, "Unknown name.") << name;
        EXPECT_EQ(e.code, qint32(0x80020006)) << name;
    }
}

TEST_F(MethodDispatch, WrongArgumentCountRunsNoBody)
{
    const ErrorInfo more = errorOf([&] { call("Increment", {1}); });
    const ErrorInfo fewer = errorOf([&] { call("Add", {1}); });
    for (const ErrorInfo& e : {more, fewer}) {
        EXPECT_EQ(e.message, "Invalid number of parameters.");
        EXPECT_EQ(e.code, qint32(0x8002000E));
    }
    // The refused Increment ran no body, so the counter is still 0 and this first real call
    // returns 1.
    EXPECT_EQ(call("Increment"), Variant(1)) << "the refused Increment must not have counted";
}

TEST_F(MethodDispatch, ArgumentsAreConvertedBeforeTheBody)
{
    // "40" becomes 40 and 2.4 becomes 2, giving 42; "5" becomes 5 and halves to 2.5; 7 becomes the
    // text "7"; "false" negates to true.
    EXPECT_EQ(call("Add", {"40", 2.4}), Variant(42));
    EXPECT_EQ(call("Half", {"5"}), Variant(2.5));
    EXPECT_EQ(call("Upper", {7}), Variant("7"));
    EXPECT_EQ(call("Negate", {"false"}), Variant(true));
    const QDateTime monday(QDate(2024, 3, 4), QTime(8, 15, 30, 125));
    EXPECT_EQ(call("NextDay", {"2024-03-04 08:15:30.125"}), Variant(monday.addDays(1)));

    // A text that is not a number fails conversion with the message naming both types, before Add
    // runs.
    const ErrorInfo e = errorOf([&] { call("Add", {"x", 1}); });
    EXPECT_EQ(e.message, "Could not convert variant of type (String) into type (Integer)");
    EXPECT_EQ(e.code, qint32(0x8000FFFF));
}

TEST_F(MethodDispatch, MethodWithoutResultAnswersEmpty) { EXPECT_TRUE(call("Sleep", {0}).isEmpty()); }

TEST_F(MethodDispatch, ProviderCallsGoToThePluggedInHandler)
{
    // The lower-case provider name is answered by the plugged-in handler, whose blob is a CBOR map
    // echoing the provider and count.
    const Variant packet = call("as_getrecords", {"dsp_items", 10});
    ASSERT_EQ(packet.kind(), ValueKind::Blob);
    const QCborMap map = QCborValue::fromCbor(packet.toBytes()).toMap();
    EXPECT_EQ(map.value(QStringLiteral("provider")).toString(), "dsp_items");
    EXPECT_EQ(map.value(QStringLiteral("count")).toInteger(), 10);
    // A name with the same prefix that the handler does not know still gets the usual unknown-name
    // error.
    EXPECT_EQ(errorOf([&] { call("AS_Unheard"); }).message, "Unknown name.");
}

TEST(MethodTableBinding, BodyThatDoesNotMatchItsDeclarationIsRefusedAtStart)
{
    MethodTable<CounterObject> table(CounterObject::description());
    // Binding checks the body against the description at once: an undeclared name, a wrong
    // parameter count and a wrong result type each throw, and names match without regard to case.
    EXPECT_THROW(table.bind("NoSuchMethod", &CounterObject::Increment), std::logic_error);
    EXPECT_THROW(table.bind("Add", &CounterObject::Upper), std::logic_error); // one parameter, two declared
    EXPECT_THROW(table.bind("Half", &CounterObject::Upper), std::logic_error); // text result, float declared
    EXPECT_NO_THROW(table.bind("half", &CounterObject::Half));
}

TEST(ErrorConvention, NegativeCodesAreKeptAndEverythingElseIsUnexpected)
{
    // A negative code passes through unchanged; a positive one such as 5 becomes 0x8000FFFF, the
    // code a std::exception also gets, with its non-ASCII message kept. A thrown int gives
    // "Unknown exception".
    EXPECT_EQ(errorOf([] { throw RemoteError("denied", qint32(0x80070005)); }).code, qint32(0x80070005));
    EXPECT_EQ(errorOf([] { throw RemoteError("positive", 5); }).code, qint32(0x8000FFFF));
    const ErrorInfo plain = errorOf([] { throw std::runtime_error("Tabela não encontrada"); });
    EXPECT_EQ(plain.code, qint32(0x8000FFFF));
    EXPECT_EQ(plain.message, QStringLiteral("Tabela não encontrada"));
    EXPECT_EQ(errorOf([] { throw 42; }).message, "Unknown exception");
}

} // namespace
