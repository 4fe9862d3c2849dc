/*
 * Pins down the contract of Result: it holds either a value or an error, and one that was never
 * set counts as a failure. The helpers half() and even() give a success or a failure depending on
 * their input, and half() does so through the same implicit conversions that ordinary return
 * statements use. KindError plays a richer error type, to show that Result hands it back whole and
 * reports its text when a value is wrongly read.
 */
#include "core/localtext.h"
#include "core/result.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using core::Error;
using core::Result;

// An error that carries a kind besides its text, as the socket layer's does.
struct KindError
{
    int kind = 0;
    QString message;
    QString text() const { return message; }
};

Result<int> half(int value)
{
    // The text is a std::string here and a QString in even(), so both ways of building an Error
    // are used. half(7) fails with "odd: 7", while half(8) gives 4.
    if (value % 2 != 0)
        return Error { "odd: " + std::to_string(value) };
    return value / 2;
}

Result<void> even(int value)
{
    if (value % 2 != 0)
        return Error { QStringLiteral("odd") };
    return Result<void>::ok();
}

TEST(CoreResult, CarriesTheValueOrTheExactErrorText)
{
    const Result<int> ok = half(8);
    ASSERT_TRUE(ok.isOk());
    EXPECT_TRUE(static_cast<bool>(ok));
    EXPECT_EQ(ok.value(), 4);
    EXPECT_EQ(*ok, 4);
    // With the default error type a success has an empty error text to read. With KindError,
    // error() on a success ends the process, as the death test shows.
    EXPECT_TRUE(ok.error().isEmpty());

    const Result<int> failed = half(7);
    EXPECT_FALSE(failed.isOk());
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_EQ(failed.error(), QStringLiteral("odd: 7"));

    // UTF-8 from plain C++ code and a QString built in Qt code come out the same.
    EXPECT_EQ(Result<int>(Error { std::string("50 \xe2\x80\xa6 60 Hz") }).error(),
        QStringLiteral("50 … 60 Hz"));
    EXPECT_EQ(
        Result<int>::fail(QStringLiteral("50 … 60 Hz")).error(), QStringLiteral("50 … 60 Hz"));
    // A file name that is not UTF-8 keeps its bytes, as the file dialogs spell such names.
    const std::string local = "cannot read /tmp/caf\xe9\xff.sp: Permission denied";
    // Each byte that is not valid UTF-8 becomes 0xdc00 plus the byte, so 0xe9 turns into 0xdce9
    // and 0xff into 0xdcff. localBytesOfText() reverses this and gives the same bytes back.
    const Result<int> named = Error { local };
    EXPECT_EQ(named.error(),
        QStringLiteral("cannot read /tmp/caf") + QChar(char16_t(0xdce9)) + QChar(char16_t(0xdcff))
            + QStringLiteral(".sp: Permission denied"));
    EXPECT_EQ(core::localBytesOfText(named.error()), local);

    EXPECT_TRUE(even(2).isOk());
    EXPECT_TRUE(even(2).error().isEmpty());
    EXPECT_EQ(even(3).error(), QStringLiteral("odd"));
    EXPECT_EQ(Result<void>::fail(QStringLiteral("checksum error")).error(),
        QStringLiteral("checksum error"));
}

TEST(CoreResult, AResultThatWasNeverSetIsAFailure)
{
    // Declared before it is assigned (as before a co_await): it must not read as success.
    const Result<int> unset;
    EXPECT_FALSE(unset.isOk());
    EXPECT_EQ(unset.error(), QStringLiteral("no result"));
    const Result<void> unsetVoid;
    EXPECT_FALSE(unsetVoid.isOk());
    EXPECT_EQ(unsetVoid.error(), QStringLiteral("no result"));
}

TEST(CoreResult, AQStringValueIsNotMistakenForAnError)
{
    // A plain QString converts to the value, even though error texts are QStrings too; the failure
    // below is therefore spelled out with fail().
    const Result<QString> value = QStringLiteral("MZ350");
    ASSERT_TRUE(value.isOk());
    EXPECT_EQ(value.value(), QStringLiteral("MZ350"));
    const Result<QString> failed = Result<QString>::fail(QStringLiteral("bytes is null"));
    EXPECT_FALSE(failed.isOk());
    EXPECT_EQ(failed.error(), QStringLiteral("bytes is null"));
}

TEST(CoreResult, MovesItsValueOut)
{
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    // value() on an rvalue hands the value over, which a unique_ptr needs because it cannot be
    // copied out.
    const std::unique_ptr<int> taken = std::move(owned).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);

    Result<std::vector<int>> list = std::vector<int> { 1, 2 };
    list->push_back(3);
    EXPECT_EQ(list.value(), (std::vector<int> { 1, 2, 3 }));
}

TEST(CoreResult, AnErrorWithAKindKeepsIt)
{
    using Kinded = Result<int, KindError>;
    const Kinded failed = KindError { 3, QStringLiteral("timed out") };
    ASSERT_FALSE(failed.isOk());
    EXPECT_EQ(failed.error().kind, 3);
    EXPECT_EQ(failed.error().text(), QStringLiteral("timed out"));
    const Kinded ok = 1;
    EXPECT_EQ(ok.value(), 1);

    const Result<void, KindError> voidFailed = KindError { 4, QStringLiteral("reset") };
    EXPECT_FALSE(voidFailed.isOk());
    EXPECT_EQ(voidFailed.error().kind, 4);
    EXPECT_TRUE((Result<void, KindError>::ok().isOk()));
}

TEST(CoreResult, ComparesByOutcomeThenByValueOrErrorText)
{
    EXPECT_EQ(half(8), Result<int>::ok(4));
    EXPECT_NE(half(8), Result<int>::ok(5));
    EXPECT_EQ(half(7), Result<int>(Error { "odd: 7" }));
    EXPECT_NE(half(7), half(9));
    // The same text as a value and as an error are different outcomes.
    EXPECT_NE(Result<QString>::ok(QStringLiteral("refused")),
        Result<QString>::fail(QStringLiteral("refused")));
    // The unset state equals an ordinary failure with the text "no result", so a comparison cannot
    // tell the two apart.
    EXPECT_EQ(Result<int>(), Result<int>::fail(QStringLiteral("no result")));

    EXPECT_EQ(even(2), Result<void>::ok());
    EXPECT_EQ(even(3), Result<void>::fail(QStringLiteral("odd")));
    EXPECT_NE(even(3), Result<void>::fail(QStringLiteral("even")));
    EXPECT_NE(even(3), Result<void>::ok());
}

// googletest runs suites whose names end in DeathTest before the others. Each EXPECT_DEATH
// statement ends a child process only, so the test goes on to its next check. The patterns are
// regular expressions, hence the escaped parentheses.
TEST(CoreResultDeathTest, ReadingTheValueOfAFailureStopsWithItsText)
{
    const Result<int> failed = Result<int>::fail(QStringLiteral("checksum error"));
    EXPECT_DEATH((void)failed.value(), "value\\(\\) of a failed result: checksum error");
    const Result<int, KindError> kinded = KindError { 1, QStringLiteral("refused") };
    EXPECT_DEATH((void)kinded.value(), "of a failed result: refused");
    EXPECT_DEATH((void)Result<int>().value(), "of a failed result: no result");
    const Result<int, KindError> ok = 2;
    EXPECT_DEATH((void)ok.error(), "error\\(\\) of a successful result");
}

} // namespace
