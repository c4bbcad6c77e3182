// Drives a buffered stream with reads, writes and seeks taken from the input,
// mirrors every step on a plain memory stream, and checks that both agree on
// every byte read, every position and, at the end, the whole contents.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mail/buffer_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cvwire;
    TS_BufferStream::SetDefaultBufferSize(16);  // small, so that fills and flushes happen often
    TMemoryStream underlying, model;
    {
        TS_BufferStream buffered(underlying);
        std::size_t i = 0;
        auto next = [&]() -> unsigned { return i < size ? data[i++] : 0; };
        while (i < size) {
            const unsigned op = next();
            const unsigned amount = next() % 48;
            switch (op % 4) {
                case 0: {  // read
                    std::vector<char> a(amount), b(amount);
                    const std::size_t got = buffered.Read(a.data(), amount);
                    fuzz::Check(got == model.Read(b.data(), amount));
                    fuzz::Check(std::equal(a.begin(), a.begin() + static_cast<long>(got), b.begin()));
                    break;
                }
                case 1: {  // write
                    std::string bytes(amount, static_cast<char>('a' + op % 26));
                    fuzz::Check(buffered.Write(bytes.data(), amount) == amount);
                    model.WriteBuffer(bytes.data(), amount);
                    break;
                }
                case 2: {  // seek from the start or from the current position, within the data
                    const std::int64_t target = std::min<std::int64_t>(amount, model.Size());
                    fuzz::Check(buffered.Seek(target, soFromBeginning) == model.Seek(target, soFromBeginning));
                    break;
                }
                default: {  // seek back from the end
                    const std::int64_t back = std::min<std::int64_t>(amount, model.Size());
                    fuzz::Check(buffered.Seek(back, soFromEnd) == model.Seek(-back, soFromEnd));
                    break;
                }
            }
            fuzz::Check(buffered.Position() == model.Position());
            fuzz::Check(buffered.Size() == model.Size());
        }
    }
    fuzz::Check(fuzz::Contents(underlying) == fuzz::Contents(model));
    return 0;
}
