// The VST 3 binary interface's foundation, written from the published interface: result codes,
// interface identifiers, the reference-counted base every interface derives from, the plug-in
// base, byte streams and the host application. Interfaces are C++ classes with virtual
// functions only (no virtual destructor), so their tables are laid out as the COM-style
// interface expects; on Windows every method is __stdcall, which only the 32-bit DLL notices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define KRAVNIK_VST3_API __stdcall
#else
#define KRAVNIK_VST3_API
#endif

// Records are packed as the interface packs them on Windows (8 bytes for 32-bit, 16 for 64-bit);
// elsewhere they have the platform's natural alignment.
#if defined(_WIN64)
#define KRAVNIK_VST3_PACK_PUSH _Pragma("pack(push, 16)")
#define KRAVNIK_VST3_PACK_POP _Pragma("pack(pop)")
#elif defined(_WIN32)
#define KRAVNIK_VST3_PACK_PUSH _Pragma("pack(push, 8)")
#define KRAVNIK_VST3_PACK_POP _Pragma("pack(pop)")
#else
#define KRAVNIK_VST3_PACK_PUSH
#define KRAVNIK_VST3_PACK_POP
#endif

namespace vst3 {

using tresult = std::int32_t;
using TBool = std::uint8_t;
using char16 = char16_t;
using String128 = char16[128];
using ParamID = std::uint32_t;
using ParamValue = double;
using FIDString = const char*;

// Windows takes its COM codes; other systems count from -1.
#if defined(_WIN32)
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif

// A 16-byte class or interface identifier, written as four 32-bit words. On Windows the first
// eight bytes take the order of a COM GUID's fields (little-endian words); elsewhere every word
// is stored big-endian.
struct Uid {
    std::uint8_t bytes[16];

    static constexpr Uid of(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Uid uid{};
#if defined(_WIN32)
        const std::uint8_t head[8] = {byte(a, 0), byte(a, 1), byte(a, 2), byte(a, 3),
                                      byte(b, 2), byte(b, 3), byte(b, 0), byte(b, 1)};
#else
        const std::uint8_t head[8] = {byte(a, 3), byte(a, 2), byte(a, 1), byte(a, 0),
                                      byte(b, 3), byte(b, 2), byte(b, 1), byte(b, 0)};
#endif
        for (int i = 0; i < 8; ++i) uid.bytes[i] = head[i];
        for (int i = 0; i < 4; ++i) {
            uid.bytes[8 + i] = byte(c, 3 - i);
            uid.bytes[12 + i] = byte(d, 3 - i);
        }
        return uid;
    }

    bool matches(const void* other) const { return other != nullptr && std::memcmp(bytes, other, 16) == 0; }
    const char* id() const { return reinterpret_cast<const char*>(bytes); }

private:
    static constexpr std::uint8_t byte(std::uint32_t word, int index) {
        return static_cast<std::uint8_t>(word >> (8 * index));
    }
};

class FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API queryInterface(const char* iid, void** object) = 0;
    virtual std::uint32_t KRAVNIK_VST3_API addRef() = 0;
    virtual std::uint32_t KRAVNIK_VST3_API release() = 0;
    static constexpr Uid iid = Uid::of(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API initialize(FUnknown* context) = 0;
    virtual tresult KRAVNIK_VST3_API terminate() = 0;
    static constexpr Uid iid = Uid::of(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
    ~IPluginBase() = default;
};

enum SeekMode : std::int32_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

class IBStream : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API read(void* buffer, std::int32_t numBytes, std::int32_t* numBytesRead) = 0;
    virtual tresult KRAVNIK_VST3_API write(void* buffer, std::int32_t numBytes, std::int32_t* numBytesWritten) = 0;
    virtual tresult KRAVNIK_VST3_API seek(std::int64_t pos, std::int32_t mode, std::int64_t* result) = 0;
    virtual tresult KRAVNIK_VST3_API tell(std::int64_t* pos) = 0;
    static constexpr Uid iid = Uid::of(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
    ~IBStream() = default;
};

class IHostApplication : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API getName(String128 name) = 0;
    virtual tresult KRAVNIK_VST3_API createInstance(char* cid, char* iid, void** object) = 0;
    static constexpr Uid iid = Uid::of(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

protected:
    ~IHostApplication() = default;
};

// Asks `unknown` for interface I; null when it has none. The answer carries a reference.
template <typename I>
I* queryAs(FUnknown* unknown) {
    void* object = nullptr;
    if (unknown == nullptr || unknown->queryInterface(I::iid.id(), &object) != kResultOk) return nullptr;
    return static_cast<I*>(object);
}

}  // namespace vst3
