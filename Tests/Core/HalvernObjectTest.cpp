#include "HalvernObject.h"
#include "FreshProcess.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace Halvern
{

struct IdentifierTestAccess
{
    static void Set(std::uint64_t counter, const std::string& prefix)
    {
        HalvernObject::SetIdentifierState(counter, prefix);
    }
    static void Get(std::uint64_t& counter, std::string& prefix) { HalvernObject::GetIdentifierState(counter, prefix); }
};

namespace
{
struct Plain : HalvernObject
{
    explicit Plain(const std::string& name) : HalvernObject(name) {}
};

// Puts the identifier counter back as it found it. The first identifiers of a process
// are seen only by a case that runs alone.
class HalvernObjectTest : public testing::Test
{
protected:
    void SetUp() override { IdentifierTestAccess::Get(counter, prefix); }
    void TearDown() override { IdentifierTestAccess::Set(counter, prefix); }

private:
    std::uint64_t counter = 0;
    std::string prefix;
};
} // namespace

TEST_F(HalvernObjectTest, IdentifiersCountUpFromAAAA0AndAreFound)
{
    if (!Testing::RunningAlone())
        return;
    Plain first("Thing");
    Plain second("Thing");
    Plain copy(first);
    EXPECT_EQ(first.GetId(), "AAAA_0");
    EXPECT_EQ(second.GetId(), "AAAA_1");
    EXPECT_EQ(copy.GetId(), "AAAA_2");
    EXPECT_EQ(copy.GetName(), "Thing");
    EXPECT_EQ(HalvernObject::FindById("AAAA_1"), &second);
    EXPECT_EQ(HalvernObject::FindById("AAAA_9"), nullptr);
}

TEST_F(HalvernObjectTest, DestroyedObjectIsNoLongerFoundAndIdsAreNotReused)
{
    if (!Testing::RunningAlone())
        return;
    Plain kept("Kept");
    std::string goneId;
    {
        Plain gone("Gone");
        goneId = gone.GetId();
        EXPECT_EQ(HalvernObject::FindById(goneId), &gone);
    }
    EXPECT_EQ(HalvernObject::FindById(goneId), nullptr);
    EXPECT_EQ(HalvernObject::FindById(kept.GetId()), &kept);
    Plain later("Later");
    EXPECT_EQ(later.GetId(), "AAAA_2");
}

TEST_F(HalvernObjectTest, CounterOverflowAdvancesThePrefixLikeAnOdometer)
{
    IdentifierTestAccess::Set(UINT64_MAX, "AAAZ");
    Plain a("A");
    EXPECT_EQ(a.GetId(), "AABA_0");
    Plain b("B");
    EXPECT_EQ(b.GetId(), "AABA_1");
    IdentifierTestAccess::Set(UINT64_MAX, "AZZZ");
    Plain c("C");
    EXPECT_EQ(c.GetId(), "BAAA_0");
}

TEST_F(HalvernObjectTest, ExhaustedIdentifierSpaceThrows)
{
    IdentifierTestAccess::Set(UINT64_MAX, "ZZZZ");
    testing::internal::CaptureStdout();
    try
    {
        Plain doomed("Doomed");
        FAIL() << "expected an exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "ur crazy bro");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "HOW THE HECK DID YOU DO THAT\n");
}

TEST_F(HalvernObjectTest, IsListeningToMatchesWholeCaseSensitiveNames)
{
    Plain listener("Listener");
    EXPECT_FALSE(listener.IsListeningTo("CardPlayed"));
    listener.listenedEvents = {"CardPlayed", "CardPlayed"};
    EXPECT_TRUE(listener.IsListeningTo("CardPlayed"));
    EXPECT_FALSE(listener.IsListeningTo("Card"));
    EXPECT_FALSE(listener.IsListeningTo("cardplayed"));
    EXPECT_FALSE(listener.IsListeningTo("CardPlayedX"));
}

} // namespace Halvern
