#include "log/LogSpanList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const LogSpan* SpanAt(const LogSpanList& list, std::int32_t index) {
    return static_cast<const LogSpan*>(list.GetAt(index));
}

TEST(LogSpanList, NewListIsEmpty) {
    LogSpanList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST(LogSpanList, KeepsCopiesInOrderAndAnswersOutOfRangeWithNull) {
    LogSpanList list;
    const LogSpan records[] = {{5, Received}, {0, Sent}, {9, Notice}};
    for (const LogSpan& record : records) list.Append(&record, sizeof record);

    ASSERT_EQ(list.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const LogSpan* stored = SpanAt(list, i);
        ASSERT_NE(stored, nullptr) << i;
        EXPECT_NE(stored, &records[i]) << "a copy, not the caller's record";
        EXPECT_EQ(stored->length, records[i].length) << i;
        EXPECT_EQ(stored->kind, records[i].kind) << i;
    }
    for (std::int32_t outside : {3, 4, -1, -100}) EXPECT_EQ(list.GetAt(outside), nullptr) << outside;
}

TEST(LogSpanList, ChangingTheCallersRecordLeavesTheCopy) {
    LogSpanList list;
    LogSpan record{7, Plain};
    list.Append(&record, sizeof record);
    record.length = 99;
    record.kind = Sent;
    EXPECT_EQ(SpanAt(list, 0)->length, 7);
    EXPECT_EQ(SpanAt(list, 0)->kind, Plain);
}

TEST(LogSpanList, EveryPositionOfALongListIsReached) {
    LogSpanList list;
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i) {
        const LogSpan record{i, i % 4};
        list.Append(&record, sizeof record);
        // The newest is found at once, and the earlier ones are still there.
        ASSERT_EQ(SpanAt(list, i)->length, i);
    }
    ASSERT_EQ(list.GetCount(), kCount);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(SpanAt(list, i)->length, i);
        ASSERT_EQ(SpanAt(list, i)->kind, i % 4);
    }
    EXPECT_EQ(list.GetAt(kCount), nullptr);
}

TEST(LogSpanList, CopiesRecordsOfAnySize) {
    LogSpanList list;
    const char bytes[] = "abcdefghij";
    list.Append(bytes, 0);
    list.Append(bytes, 3);
    list.Append(bytes, sizeof bytes);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_NE(list.GetAt(0), nullptr);
    EXPECT_EQ(std::memcmp(list.GetAt(1), "abc", 3), 0);
    EXPECT_EQ(std::memcmp(list.GetAt(2), bytes, sizeof bytes), 0);
}

}  // namespace

namespace {

// The log drops its oldest pieces: the rest keep their order, appending goes
// on behind the newest, and removing more than there is empties the list.
TEST(LogSpanList, RemovingTheFirstKeepsTheRestInOrder) {
    LogSpanList list;
    for (int i = 0; i < 5; ++i) {
        const LogSpan record{i, Received};
        list.Append(&record, sizeof record);
    }
    list.RemoveFirst(2);
    ASSERT_EQ(list.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SpanAt(list, i)->length, i + 2);
    EXPECT_EQ(list.GetAt(3), nullptr);
    const LogSpan next{5, Sent};
    list.Append(&next, sizeof next);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(SpanAt(list, 3)->length, 5);
    EXPECT_EQ(SpanAt(list, 0)->length, 2);
    list.RemoveFirst(10);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
    list.Append(&next, sizeof next);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(SpanAt(list, 0)->kind, Sent);
}

}  // namespace
