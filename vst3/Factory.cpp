#include "PluginFactory.h"

#include <atomic>
#include <cstring>
#include <new>

#include "ClassInfo.h"
#include "ComObject.h"
#include "Text16.h"
#include "TextCopy.h"
#include "Vst3Effect.h"

namespace vst3plugin {

namespace {

// Texts into the records' fields: single bytes, or UTF-16 in the version 3 record.
template <std::size_t N>
void put(char (&field)[N], const char* text) {
    vst::copyText(field, text, N);
}

template <std::size_t N>
void put(vst3::char16 (&field)[N], const char* text) {
    toText16(text, field, N);
}

// The one class, in any version of the class record.
template <typename Info>
void describeClass(Info& info) {
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.cid, kEffectClassId.bytes, sizeof info.cid);
    info.cardinality = vst3::kManyInstances;
    put(info.category, kAudioEffectCategory);
    put(info.name, kEffectName);
}

// Versions 2 and 3 add the subcategories, vendor and versions.
template <typename Info>
void describeClassFully(Info& info) {
    describeClass(info);
    put(info.subCategories, kSubCategories);
    put(info.vendor, kVendor);
    put(info.version, kVersion);
    put(info.sdkVersion, kSdkVersion);
}

// Called by hosts on their main thread, while scanning and when they create instances.
class Factory final : public vst3::IPluginFactory3 {
public:
    vst3::tresult KRAVNIK_VST3_API queryInterface(const char* iid, void** object) override {
        // Each version extends the one before, so one table answers for all three.
        return answerQuery<vst3::IPluginFactory3, vst3::IPluginFactory2, vst3::IPluginFactory>(this, iid, object);
    }
    // The factory is never deleted; the count only answers.
    std::uint32_t KRAVNIK_VST3_API addRef() override { return references.fetch_add(1) + 1; }
    std::uint32_t KRAVNIK_VST3_API release() override {
        std::uint32_t count = references.load();
        while (count > 1 && !references.compare_exchange_weak(count, count - 1)) {
        }
        return count > 1 ? count - 1 : 1;
    }

    vst3::tresult KRAVNIK_VST3_API getFactoryInfo(vst3::PFactoryInfo* info) override {
        if (info == nullptr) return vst3::kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        vst::copyText(info->vendor, kVendor, sizeof info->vendor);
        vst::copyText(info->url, kVendorUrl, sizeof info->url);
        info->flags = vst3::PFactoryInfo::kUnicode;
        return vst3::kResultOk;
    }

    std::int32_t KRAVNIK_VST3_API countClasses() override { return 1; }

    vst3::tresult KRAVNIK_VST3_API getClassInfo(std::int32_t index, vst3::PClassInfo* info) override {
        if (info == nullptr || index != 0) return vst3::kInvalidArgument;
        describeClass(*info);
        return vst3::kResultOk;
    }

    vst3::tresult KRAVNIK_VST3_API getClassInfo2(std::int32_t index, vst3::PClassInfo2* info) override {
        if (info == nullptr || index != 0) return vst3::kInvalidArgument;
        describeClassFully(*info);
        return vst3::kResultOk;
    }

    vst3::tresult KRAVNIK_VST3_API getClassInfoUnicode(std::int32_t index, vst3::PClassInfoW* info) override {
        if (info == nullptr || index != 0) return vst3::kInvalidArgument;
        describeClassFully(*info);
        return vst3::kResultOk;
    }

    // Nothing of the host is needed before an instance is initialised.
    vst3::tresult KRAVNIK_VST3_API setHostContext(vst3::FUnknown*) override { return vst3::kResultOk; }

    vst3::tresult KRAVNIK_VST3_API createInstance(vst3::FIDString cid, vst3::FIDString iid, void** object) override {
        if (object == nullptr) return vst3::kInvalidArgument;
        *object = nullptr;
        if (!kEffectClassId.matches(cid)) return vst3::kNoInterface;
        vst3::IComponent* effect = Vst3Effect::create();
        if (effect == nullptr) return vst3::kOutOfMemory;
        const vst3::tresult result = effect->queryInterface(iid, object);
        // The creation's own reference; the host holds the one queryInterface gave, if any.
        effect->release();
        return result;
    }

private:
    std::atomic<std::uint32_t> references{1};
};

}  // namespace

vst3::IPluginFactory* pluginFactory() {
    static Factory factory;
    return &factory;
}

}  // namespace vst3plugin
