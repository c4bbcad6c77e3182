/*
 * Tests a buffered stream that sits on top of a memory stream. It covers how writes gather in
 * 32768-byte buffers and are flushed, how reads refill, how PutBack and Seek treat buffered bytes,
 * and how bytes refused by a full target are reported. The fixture rebuilds the underlying stream
 * and the wrapper for each test and counts fill and flush events. Destroying the wrapper performs
 * the last flush, so tests reset it before they inspect the underlying bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "mail/buffer_stream.h"
#include "rtl/exception.h"

namespace cvwire {
namespace {

// A memory stream that takes no more than `capacity` bytes in all, like a full disk.
class CappedStream : public TMemoryStream {
public:
    explicit CappedStream(std::size_t capacity) : capacity_(capacity) {}
    std::size_t Write(const void* buffer, std::size_t count) override {
        // Room is whatever capacity is left past the current position. The inner min keeps the
        // unsigned subtraction from wrapping when the position is already beyond capacity.
        // Example: capacity 40000, position 32768, count 32768 gives room 7232, so only 7232 bytes
        // are stored and returned.
        const auto room = capacity_ - std::min<std::size_t>(capacity_, static_cast<std::size_t>(Position()));
        return TMemoryStream::Write(buffer, std::min(count, room));
    }

private:
    std::size_t capacity_;
};

// Copies the whole stored content, whatever the current position is.
std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// A buffered stream over a memory stream, counting fills and flushes.
class BufferStreamTest : public ::testing::Test {
protected:
    // The underlying stream is rewound to 0 after the initial bytes are written, so the wrapper
    // starts reading at the first byte.
    void Open(const std::string& initial = "") {
        underlying.Clear();
        underlying.WriteBuffer(initial.data(), initial.size());
        underlying.SetPosition(0);
        // The handlers are attached only after construction, so they count only what happens once
        // the wrapper exists.
        buffered = std::make_unique<TS_BufferStream>(underlying);
        buffered->OnBufferFilled = [this](TS_BufferStream&) { ++fills; };
        buffered->OnBufferFlushed = [this](TS_BufferStream&) { ++flushes; };
    }
    // Shrinks the string to the count actually read, so a read at end of stream yields an empty
    // string.
    std::string ReadSome(std::size_t n) {
        std::string out(n, '\0');
        out.resize(buffered->Read(out.data(), n));
        return out;
    }

    TMemoryStream underlying;
    std::unique_ptr<TS_BufferStream> buffered;
    int fills = 0;
    int flushes = 0;
};

// With a 32768-byte buffer, 100000 bytes fill it three times (98304 bytes flushed during Write).
// The remaining 1696 stay buffered, yet Position already counts them.
TEST_F(BufferStreamTest, WritingAHundredThousandBytesFlushesFourTimes) {
    Open();
    const std::string data(100000, 'q');
    EXPECT_EQ(buffered->Write(data.data(), data.size()), data.size());
    EXPECT_EQ(flushes, 3);
    EXPECT_EQ(buffered->GetBufPosition(), 100000 - 3 * 32768);
    EXPECT_EQ(buffered->Position(), 100000);
    // Destroying the wrapper flushes the last partial buffer, which is the fourth flush.
    buffered.reset();
    EXPECT_EQ(flushes, 4);
    EXPECT_EQ(Contents(underlying), data);
}

TEST_F(BufferStreamTest, ReadsInBufferSizedFillsUntilEof) {
    std::string data(100000, '\0');
    // Multiplying by 7 makes neighbouring bytes differ, so a byte lost or repeated at a buffer
    // boundary shows up.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    Open(data);
    std::string got;
    while (!buffered->IsEof()) got += ReadSome(1);
    EXPECT_EQ(got, data);
    // 100000 bytes need three full fills of 32768 and one partial fill of 1696.
    EXPECT_EQ(fills, 4);
    EXPECT_EQ(buffered->Position(), 100000);
    EXPECT_EQ(ReadSome(10), "");
}

// PutBack needs a byte consumed from the buffer: a fill alone is not enough. After one byte is
// read, only one byte may be put back, and that byte replaces the one read.
TEST_F(BufferStreamTest, PutBackNeedsAByteReadBeforeIt) {
    Open("abc");
    EXPECT_TRUE(buffered->FillBuffer());
    try {
        buffered->PutBack('x');
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "PutBack overflow");
    }
    EXPECT_EQ(ReadSome(1), "a");
    buffered->PutBack('z');
    EXPECT_THROW(buffered->PutBack('y'), EStreamError);
    EXPECT_EQ(ReadSome(3), "zbc");
}

// Seeking to the position already held keeps the bytes buffered. A seek anywhere else writes them
// out first.
TEST_F(BufferStreamTest, SeekToTheCurrentPositionDoesNotFlush) {
    Open();
    buffered->WriteBuffer("hello", 5);
    EXPECT_EQ(buffered->Seek(0, soFromCurrent), 5);
    EXPECT_EQ(buffered->Seek(5, soFromBeginning), 5);
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(buffered->Seek(1, soFromBeginning), 1);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(Contents(underlying), "hello");
}

// A seek from the end counts back from the underlying size and also moves the underlying stream.
// Bytes written past the old end are still only buffered, yet Size and a later seek from the end
// include them (90 + 16 = 106).
TEST_F(BufferStreamTest, SeekFromTheEndCountsBackAndIncludesBufferedData) {
    Open(std::string(100, '.'));
    EXPECT_EQ(buffered->Seek(10, soFromEnd), 90);
    EXPECT_EQ(underlying.Position(), 90);
    buffered->WriteBuffer("0123456789ABCDEF", 16);  // 6 bytes past the old end, still buffered
    EXPECT_EQ(buffered->Size(), 106);
    EXPECT_EQ(buffered->Seek(0, soFromEnd), 106);
    buffered->WriteBuffer("!", 1);
    buffered.reset();
    // 90 untouched dots, then the 16 bytes written at 90, then "!" written at 106.
    EXPECT_EQ(Contents(underlying), std::string(90, '.') + "0123456789ABCDEF!");
}

TEST_F(BufferStreamTest, UnknownOriginIsRefused) {
    Open("abc");
    try {
        // 5 is none of the soFrom origins, so Seek raises and names the value.
        buffered->Seek(0, 5);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid seek origin = 5");
    }
}

// After a read, the buffer holds data beyond the logical position. The write must land at position
// 3, not at the end of what was filled.
TEST_F(BufferStreamTest, WritingAfterReadingGoesToTheLogicalPosition) {
    Open("0123456789");
    EXPECT_EQ(ReadSome(3), "012");
    buffered->WriteBuffer("ab", 2);
    EXPECT_EQ(buffered->Position(), 5);
    EXPECT_EQ(ReadSome(2), "56");
    buffered.reset();
    EXPECT_EQ(Contents(underlying), "012ab56789");
}

// A read after a write first flushes the written bytes. It then reads from where they ended, so
// the underlying stream already holds "abc3456789" while the read yields "345".
TEST_F(BufferStreamTest, ReadingAfterWritingDeliversTheUnderlyingData) {
    Open("0123456789");
    buffered->WriteBuffer("abc", 3);
    EXPECT_EQ(ReadSome(3), "345");
    EXPECT_EQ(Contents(underlying), "abc3456789");
    // A zero-length write must leave the read position alone, so the next read continues at 6.
    buffered->Write("", 0);
    EXPECT_EQ(ReadSome(2), "67");
}

// The first flush of 32768 bytes fits. The second gets only 7232 of its 32768, so 40000 bytes are
// reported written, not 100000.
TEST(BufferStreamFailures, RefusedBytesAreNotReportedAsWritten) {
    CappedStream disk(40000);
    {
        TS_BufferStream buffered(disk);
        const std::string data(100000, 'd');
        EXPECT_EQ(buffered.Write(data.data(), data.size()), 40000u);
        // With the target full, WriteBuffer cannot place every byte and raises instead of
        // returning a short count.
        EXPECT_THROW(buffered.WriteBuffer(data.data(), data.size()), EWriteError);
    }
    // The destructor's flush adds nothing, because the capped stream stays at its capacity.
    EXPECT_EQ(disk.Size(), 40000);
}

// The first 32700 bytes stay in the 32768-byte buffer. The second write's first 68 bytes (32768 −
// 32700) fill it and force a flush. Only this call's bytes that reached the disk count as
// accepted.
TEST(BufferStreamFailures, AFailedFlushCountsOnlyThisCallsBytes) {
    const struct {
        std::size_t capacity;
        std::size_t accepted;  // of the second write's 200 bytes
    } cases[] = {
        {100, 0},     // the disk filled with bytes of the first write
        {32750, 50},  // 68 of the second write were flushed, 18 of them refused
    };
    for (const auto& c : cases) {
        CappedStream disk(c.capacity);
        TS_BufferStream buffered(disk);
        const std::string data(32700, 'd');
        // 32700 is below the buffer size, so nothing has touched the capped stream yet.
        ASSERT_EQ(buffered.Write(data.data(), data.size()), data.size()) << "only buffered so far";
        EXPECT_EQ(buffered.Write(data.data(), 200), c.accepted) << c.capacity;
    }
}

// Four buffered bytes must be flushed before the seek. The capped stream takes only 2, so the seek
// raises.
TEST(BufferStreamFailures, SeekRaisesWhenTheBufferCannotBeWritten) {
    CappedStream disk(2);
    TS_BufferStream buffered(disk);
    buffered.WriteBuffer("abcd", 4);
    try {
        buffered.Seek(0, soFromBeginning);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Seek error");
    }
}

}  // namespace
}  // namespace cvwire
