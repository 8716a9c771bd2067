// The module's factory: what it says of its vendor and classes, and how a host creates an
// instance. Versions 2 and 3 add class flags, subcategories and versions, and UTF-16 names.
#pragma once

#include "Base.h"

namespace vst3 {

KRAVNIK_VST3_PACK_PUSH

struct PFactoryInfo {
    enum : std::int32_t { kNoFlags = 0, kClassesDiscardable = 1 << 0, kUnicode = 1 << 4 };
    char vendor[64];
    char url[256];
    char email[128];
    std::int32_t flags;
};

// The largest std::int32_t, used as a cardinality that sets no practical limit on instances.
inline constexpr std::int32_t kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
    std::uint8_t cid[16];
    std::int32_t cardinality;
    char category[32];
    char name[64];
};

// Begins with the same fields in the same order as PClassInfo, so the first 116 bytes agree; the
// additions follow.
struct PClassInfo2 {
    std::uint8_t cid[16];
    std::int32_t cardinality;
    char category[32];
    char name[64];
    std::uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

// Only name, vendor, version and sdkVersion become UTF-16; category and subCategories stay 8-bit,
// so one copy routine does not serve all the texts.
struct PClassInfoW {
    std::uint8_t cid[16];
    std::int32_t cardinality;
    char category[32];
    char16 name[64];
    std::uint32_t classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

KRAVNIK_VST3_PACK_POP

class IPluginFactory : public FUnknown {
public:
    virtual tresult KRAVNIK_VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual std::int32_t KRAVNIK_VST3_API countClasses() = 0;
    virtual tresult KRAVNIK_VST3_API getClassInfo(std::int32_t index, PClassInfo* info) = 0;
    // Despite the string type, cid and iid point at 16 raw bytes that may contain zeros. Compare
    // them as Uid::matches does, never with strcmp.
    virtual tresult KRAVNIK_VST3_API createInstance(FIDString cid, FIDString iid, void** object) = 0;
    static constexpr Uid iid = Uid::of(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
    ~IPluginFactory() = default;
};

// Deriving appends the new method after the inherited slots, so a pointer to this version also
// serves callers that know only IPluginFactory.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult KRAVNIK_VST3_API getClassInfo2(std::int32_t index, PClassInfo2* info) = 0;
    static constexpr Uid iid = Uid::of(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult KRAVNIK_VST3_API getClassInfoUnicode(std::int32_t index, PClassInfoW* info) = 0;
    virtual tresult KRAVNIK_VST3_API setHostContext(FUnknown* context) = 0;
    static constexpr Uid iid = Uid::of(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
    ~IPluginFactory3() = default;
};

static_assert(sizeof(PFactoryInfo) == 452 && sizeof(PClassInfo) == 116);
// 116 + 4 + 128 + 3 * 64 = 440; with four texts doubled in width, 4 * 64 bytes more give 696.
static_assert(sizeof(PClassInfo2) == 440 && sizeof(PClassInfoW) == 696);

using GetFactoryProc = IPluginFactory*(KRAVNIK_VST3_API*)();

}  // namespace vst3
