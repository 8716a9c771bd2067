// libFuzzer target: the input is read as a script of host calls on one effect (parameter sets
// and reads, text requests into guarded buffers, programs, event lists, audio calls of random
// sizes, rate changes, time records, editor requests, any dispatcher opcode). The plug-in's
// libraries are linked in and the effect is driven only through its effect record, as a host
// drives the module; building the module itself with the fuzzer's instrumentation would need
// the sanitizer runtimes shared between an executable and a dlopen'ed library.
#include "CrushEffectEdit.h"
#include "Host.h"
#include "KravnikTestAccess.h"
#include "VstInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxFrames = 8192;
constexpr std::size_t kGuard = 32;
constexpr unsigned char kFill = 0xA5;

// The noise is made once per process and shared by all runs. In-place calls work on a copy in
// `scratch`, as writing over the noise would make a run depend on the ones before it.
float noiseIn[2][kMaxFrames];
float scratch[2][kMaxFrames];
float outputs[2][kMaxFrames];

// Turns the input into values and never fails: once the bytes run out, every further read gives
// zeros. A step cut off in the middle therefore still completes, and the main loop stops before
// the next one.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    template <typename T>
    T raw() {
        T v{};
        unsigned char bytes[sizeof(T)] = {};
        for (auto& b : bytes) b = byte();
        std::memcpy(&v, bytes, sizeof v);
        return v;
    }
    std::int32_t index() {
        static constexpr std::int32_t kIndices[] = {-2147483647 - 1, -1, 0, 1, 4, 5, 9, 10, 15, 16, 29, 30, 2147483647};
        const std::uint8_t b = byte();
        // Bytes 0 to 29 are the index itself, 30 to 42 pick an edge value (30 the smallest
        // integer, 42 the largest), and from 43 on the next four bytes form an arbitrary index.
        if (b < 30) return b;
        if (b < 30 + std::size(kIndices)) return kIndices[b - 30];
        return raw<std::int32_t>();
    }
    float value() {
        static constexpr float kValues[] = {0.0f, -0.0f, 1.0f, 0.5f, 0.4999f, 0.5001f, -0.5f, 1.5f, 1e30f, -1e30f,
                                            3.4e38f, -3.4e38f, 1e-40f, __builtin_inff(), -__builtin_inff(), __builtin_nanf("")};
        const std::uint8_t b = byte();
        // Bytes 0 to 127 spread evenly over 0..1 with both ends reached, 128 to 143 pick a special
        // value, and the rest take the next four bytes as a float of any bit pattern, NaN
        // included.
        if (b < 128) return static_cast<float>(b) / 127.0f;
        if (b < 128 + std::size(kValues)) return kValues[b - 128];
        return raw<float>();
    }
    // The modulus is one more than the maximum, so both 0 and 8192 frames can occur.
    int frames() { return static_cast<int>(raw<std::uint16_t>() % (kMaxFrames + 1)); }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// A buffer the effect may write `size` bytes of; anything beyond is a finding.
class Guarded {
public:
    // `fill` sets only the writable part; the guards hold kFill whatever is passed.
    explicit Guarded(std::size_t size, unsigned char fill = 0) : size(size), bytes(size + 2 * kGuard, kFill) {
        std::memset(bytes.data() + kGuard, fill, size);
    }
    char* data() { return reinterpret_cast<char*>(bytes.data() + kGuard); }
    void check() const {
        for (std::size_t i = 0; i < kGuard; ++i) {
            // The trap kills the process, which libFuzzer reports as a crash together with the
            // input that led to it.
            if (bytes[i] != kFill || bytes[kGuard + size + i] != kFill) __builtin_trap();
        }
    }

private:
    std::size_t size;
    std::vector<unsigned char> bytes;
};

// An event list allocated to the byte, events on the heap each of its record's size.
void deliverEvents(vst::AEffect* e, Reader& in) {
    const std::uint8_t kind = in.byte();
    // Kinds below 200 give 0 to 63 events, 200 to 249 give up to 5000, and 250 to 254 give counts
    // of -1 to -5. Kind 255 becomes the smallest integer on the next line.
    std::int32_t count = kind < 200 ? kind % 64 : (kind < 250 ? in.raw<std::uint16_t>() % 5001 : -(kind - 249));
    if (kind == 255) count = -2147483647 - 1;
    // A negative count gets no pointers at all, so the list is then just the header in front of
    // them.
    const std::size_t pointers = count > 0 ? static_cast<std::size_t>(count) : 0;
    auto list = std::make_unique<unsigned char[]>(offsetof(vst::VstEvents, events) + pointers * sizeof(void*));
    std::memcpy(list.get(), &count, sizeof count);
    std::memset(list.get() + offsetof(vst::VstEvents, reserved), 0, sizeof(vst::VstIntPtr));
    std::vector<std::unique_ptr<vst::VstMidiEvent>> events;
    for (std::size_t i = 0; i < pointers; ++i) {
        auto event = std::make_unique<vst::VstMidiEvent>();
        const std::uint8_t type = in.byte();
        event->type = type < 200 ? vst::kVstMidiType : static_cast<vst::VstInt32>(type);
        event->byteSize = sizeof(vst::VstMidiEvent);
        event->deltaFrames = in.byte();
        const std::uint8_t status = in.byte();
        // A status below 64 becomes a control change on channel `status & 15` with controller 68
        // to 97: 17 gives 0xB1. Higher values go through as they are, with unrestricted data
        // bytes.
        event->midiData[0] = static_cast<char>(status < 64 ? (0xB0 | (status & 15)) : status);
        event->midiData[1] = static_cast<char>(status < 64 ? 68 + in.byte() % 30 : in.byte());
        event->midiData[2] = static_cast<char>(in.byte());
        void* item = event.get();
        std::memcpy(list.get() + offsetof(vst::VstEvents, events) + i * sizeof item, &item, sizeof item);
        // Moving the unique_ptr leaves the event where it is, so the address already copied into
        // the list stays valid as the vector grows. The events must outlive the dispatcher call
        // below.
        events.push_back(std::move(event));
    }
    e->dispatcher(e, vst::effProcessEvents, 0, 0, list.get(), 0.0f);
}

void audio(vst::AEffect* e, Reader& in) {
    const std::uint8_t how = in.byte();
    const int frames = in.frames();
    float* inputs[2] = {noiseIn[0], noiseIn[1]};
    float* outs[2] = {outputs[0], outputs[1]};
    switch (how % 5) {
        case 0: e->processReplacing(e, inputs, outs, frames); break;
        case 1: e->process(e, inputs, outs, frames); break;
        case 2: {  // in place
            std::memcpy(scratch, noiseIn, sizeof scratch);
            float* shared[2] = {scratch[0], scratch[1]};
            e->processReplacing(e, shared, shared, frames);
            break;
        }
        case 3: {  // a channel missing
            // Bit 3 picks the missing channel: `how` 3 drops the second input, 8 drops the first.
            inputs[how & 8 ? 0 : 1] = nullptr;
            e->processReplacing(e, inputs, outs, frames);
            break;
        }
        // Here `how % 5` is 4, so the frame count is negative, from -4 to -254.
        default: e->processReplacing(e, inputs, outs, -static_cast<int>(how)); break;
    }
}

void textRequest(vst::AEffect* e, Reader& in) {
    struct Text {
        vst::VstInt32 opcode;
        std::size_t size;
    };
    static constexpr Text kTexts[] = {{vst::effGetParamDisplay, vst::kVstMaxParamStrLen},
                                      {vst::effGetParamName, vst::kVstMaxParamStrLen},
                                      {vst::effGetParamLabel, vst::kVstMaxParamStrLen},
                                      {vst::effGetProgramName, vst::kVstMaxProgNameLen},
                                      {vst::effGetProgramNameIndexed, vst::kVstMaxProgNameLen},
                                      {vst::effGetEffectName, vst::kVstMaxEffectNameLen},
                                      {vst::effGetVendorString, vst::kVstMaxVendorStrLen},
                                      {vst::effGetProductString, vst::kVstMaxProductStrLen}};
    const Text t = kTexts[in.byte() % 8];
    // Filled with kFill instead of zeros, so that bytes the effect left alone can be told from
    // those it wrote.
    Guarded buffer(t.size, kFill);
    e->dispatcher(e, t.opcode, in.index(), 0, buffer.data(), 0.0f);
    buffer.check();
    // A request that is refused leaves kFill behind and passes. The trap needs a buffer with
    // neither a zero nor a kFill byte in it: filled to the last byte with no terminator.
    if (std::memchr(buffer.data(), 0, t.size) == nullptr &&
        std::memchr(buffer.data(), kFill, t.size) == nullptr) {
        __builtin_trap();  // written and not terminated
    }
}

void anyOpcode(vst::AEffect* e, Reader& in) {
    const vst::VstInt32 opcode = in.byte() % 128;
    const vst::VstInt32 index = in.index();
    vst::VstIntPtr value = in.raw<std::int32_t>();
    const float opt = in.value();
    using namespace vst;
    // Left out: close (ends the run), the offline, variable-io and speaker requests (their ptr
    // and value are records of pointers that cannot be sized).
    if (opcode == effClose || (opcode >= effOfflineNotify && opcode <= effProcessVarIo) ||
        opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement) {
        return;
    }
    // The pointer of this request is a parent window, so it gets null and never the byte buffer.
    if (opcode == effEditOpen) {
        e->dispatcher(e, opcode, index, value, nullptr, opt);
        return;
    }
    // This request expects an event list behind its pointer, which the zeroed buffer is not.
    if (opcode == effProcessEvents) {
        deliverEvents(e, in);
        return;
    }
    Guarded buffer(512);  // zeroed: an empty text to any request that reads one
    // For a chunk the value is the length of the data, so it must match the buffer and cannot come
    // from the input.
    if (opcode == effSetChunk) value = 512;
    e->dispatcher(e, opcode, index, value, in.byte() & 1 ? buffer.data() : nullptr, opt);
    buffer.check();
}

void timeInfo(testhost::Host& host, vst::VstTimeInfo& time, Reader& in) {
    const std::uint8_t how = in.byte();
    if (how % 4 == 0) {
        host.setTimeInfo(nullptr);
        return;
    }
    // Bits 2, 3 and 4 of `how` each replace a plausible value with raw bits. With 5, the position
    // is any double, while the tempo stays within 1 to 256 and the rate at 44100.
    time.ppqPos = how & 4 ? in.raw<double>() : static_cast<double>(in.raw<std::int16_t>()) / 16.0;
    time.tempo = how & 8 ? in.raw<double>() : static_cast<double>(in.byte() + 1);
    time.sampleRate = how & 16 ? in.raw<double>() : 44100.0;
    time.flags = in.raw<std::int32_t>();
    host.setTimeInfo(&time);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The seed is fixed so that a saved input meets the same noise when it is replayed in another
    // process.
    std::uint32_t x = 12345;
    for (auto& channel : noiseIn) {
        for (float& v : channel) {
            x = x * 1664525u + 1013904223u;
            // Read as signed and divided by 2^31, the 32-bit state covers -1 to 1.
            v = static_cast<float>(static_cast<std::int32_t>(x)) / 2147483648.0f;
        }
    }
    return 0;
}

// One run is one effect's whole life: built, opened, given a rate, switched on, driven by the
// script and closed. Host and effect are new each time, so nothing of them carries over to the
// next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    testhost::Host host;
    vst::VstTimeInfo time{};
    vst::AEffect* e = nullptr;
    {
        testhost::Host::ConstructionScope scope(host);
        // Not deleted here: the effClose at the end of the run is what disposes of the effect.
        auto* effect = new CrushEffectEdit(&testhost::Host::callback);
        if (effect->editorFailed) __builtin_trap();
        e = effect->getAeffect();
    }
    // The record exists only after construction, so the scope above has to stand in for this
    // pointer while the constructor runs.
    e->user = &host;
    e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    // Every step uses up at least one byte, and the cap bounds the time a long input can take.
    for (int step = 0; step < 4096 && !in.done(); ++step) {
        switch (in.byte() % 12) {
            case 0:
            case 1: {
                // Read in a statement of its own because C++ does not fix the order in which
                // arguments are evaluated. Two reads in one call could decode the same input
                // differently from one compiler to another.
                const std::int32_t index = in.index();
                e->setParameter(e, index, in.value());
                break;
            }
            case 2: (void)e->getParameter(e, in.index()); break;
            case 3: textRequest(e, in); break;
            case 4: e->dispatcher(e, vst::effSetProgram, 0, in.raw<std::int8_t>(), nullptr, 0.0f); break;
            case 5: {
                const std::size_t length = in.byte();
                std::vector<char> name(length + 1, 0);
                // Setting the lowest bit keeps every character from being zero, so the name has
                // its full length of up to 255 and ends at the extra zero byte.
                for (std::size_t i = 0; i < length; ++i) name[i] = static_cast<char>(in.byte() | 1);
                e->dispatcher(e, vst::effSetProgramName, 0, 0, name.data(), 0.0f);
                break;
            }
            case 6: deliverEvents(e, in); break;
            case 7:
            case 8: audio(e, in); break;
            case 9: {
                static constexpr float kRates[] = {8000, 22050, 44100, 48000, 96000, 192000, 384000, 0, -1, 1};
                const std::uint8_t b = in.byte();
                // Bytes below 200 pick each listed rate equally often, including zero and a
                // negative one; the others give any float.
                const float rate = b < 200 ? kRates[b % 10] : in.raw<float>();
                e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, rate);
                break;
            }
            case 10: timeInfo(host, time, in); break;
            default: {
                const std::uint8_t b = in.byte();
                if (b < 64) {
                    const vst::VstInt32 editorOps[] = {vst::effEditOpen, vst::effEditIdle, vst::effEditClose,
                                                       vst::effEditGetRect};
                    const vst::VstInt32 op = editorOps[b % 4];
                    vst::ERect* rect = nullptr;
                    e->dispatcher(e, op, 0, 0, op == vst::effEditGetRect ? &rect : nullptr, 0.0f);
                } else {
                    anyOpcode(e, in);
                }
                break;
            }
        }
    }
    // `time` was handed over by address and is destroyed before `host`, so it is withdrawn before
    // the effect closes.
    host.setTimeInfo(nullptr);
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
