#pragma once

// Inner types of the skeletal animation runtime. Each public C structure is the first base of a C++ one
// that owns its storage: the C fields point into it, and the runtime casts back when it needs the rest.

#include "spine/extension.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace SpineLocal
{

// Bad data met while reading; turned into an error text where the C interface returns.
struct ReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Hash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

// ---- Atlas

struct AtlasPageImpl : spAtlasPage
{
    std::string nameText;
    bool textured = false; // the texture hook returned normally
};

struct AtlasRegionImpl : spAtlasRegion
{
    std::string nameText;
    int splitValues[4] = {};
    int padValues[4] = {};
};

struct AtlasImpl : spAtlas
{
    std::vector<std::unique_ptr<AtlasPageImpl>> pageList;
    std::vector<std::unique_ptr<AtlasRegionImpl>> regionList;
    NameMap<AtlasRegionImpl*> byName;
    ~AtlasImpl();
};

// ---- Attachments

struct RegionImpl : spRegionAttachment
{
    std::string nameText, pathText;
    spAtlasRegion* region = nullptr;
};

struct MeshImpl : spMeshAttachment
{
    std::string nameText, pathText;
    spAtlasRegion* region = nullptr;
    std::vector<int> boneList;
    std::vector<float> vertexList, regionUVList, uvList;
    std::vector<unsigned short> triangleList;
};

void DisposeAttachment(spAttachment* attachment);
// Corner offsets of a region attachment from its placement, size and region (trimming included).
void UpdateRegionOffset(RegionImpl* region);
void UpdateRegionUVs(RegionImpl* region);

// ---- Setup data

struct BoneDataImpl : spBoneData
{
    std::string nameText;
};

struct SlotDataImpl : spSlotData
{
    std::string nameText, attachmentText;
    spColor dark{0, 0, 0, 1};
};

struct EventDataImpl : spEventData
{
    std::string nameText, stringText, audioText;
};

struct IkDataImpl : spIkConstraintData
{
    std::string nameText;
    std::vector<spBoneData*> boneList;
};

struct SkinImpl : spSkin
{
    std::string nameText;
    std::vector<NameMap<spAttachment*>> bySlot; // one map per slot of the skeleton
    std::vector<spBoneData*> boneList;
    std::vector<spIkConstraintData*> ikList;
    ~SkinImpl();
    spAttachment* Find(int slotIndex, std::string_view name) const;
};

class Timeline;
struct EventTimeline;

struct AnimationImpl : spAnimation
{
    std::string nameText;
    std::vector<std::unique_ptr<Timeline>> timelines; // applied in this order
    EventTimeline* events = nullptr;                  // one of timelines, or null
    ~AnimationImpl();
};

struct SkeletonDataImpl : spSkeletonData
{
    std::string versionText, hashText;
    std::vector<std::unique_ptr<BoneDataImpl>> boneList;
    std::vector<std::unique_ptr<SlotDataImpl>> slotList;
    std::vector<std::unique_ptr<SkinImpl>> skinList;
    std::vector<std::unique_ptr<EventDataImpl>> eventList;
    std::vector<std::unique_ptr<AnimationImpl>> animationList;
    std::vector<std::unique_ptr<IkDataImpl>> ikList;
    // The C arrays.
    std::vector<spBoneData*> bonePointers;
    std::vector<spSlotData*> slotPointers;
    std::vector<spSkin*> skinPointers;
    std::vector<spEventData*> eventPointers;
    std::vector<spAnimation*> animationPointers;
    std::vector<spIkConstraintData*> ikPointers;

    // Points the C fields at the lists; called once the lists are complete.
    void Publish();
};

// ---- Skeleton

struct BoneImpl : spBone
{
    std::vector<spBone*> childList;
};

struct SlotImpl : spSlot
{
    spColor dark{0, 0, 0, 1};
    std::vector<float> deformBuffer;
};

struct IkImpl : spIkConstraint
{
    std::vector<spBone*> boneList;
};

struct SkeletonImpl : spSkeleton
{
    std::vector<BoneImpl> boneList; // sized once, so the pointers into it stay valid
    std::vector<SlotImpl> slotList;
    std::vector<IkImpl> ikList;
    std::vector<spBone*> bonePointers;
    std::vector<spSlot*> slotPointers, drawOrderPointers;
    std::vector<spIkConstraint*> ikPointers;
    std::vector<spIkConstraint*> ikByOrder;
    std::vector<unsigned char> dirty; // per bone, while constraints run
};

// ---- Timelines

struct Curve
{
    enum Kind : std::uint8_t
    {
        Linear,
        Stepped,
        Bezier
    };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    // The value fraction at a time fraction of the span.
    float Percent(float fraction) const;
};

class Timeline
{
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at an animation time; the skeleton was set to its setup pose first.
    virtual void Apply(spSkeleton* skeleton, float time) const = 0;

    std::vector<float> times;
};

// Keys of several values with a curve for each span.
class CurveTimeline : public Timeline
{
public:
    explicit CurveTimeline(int valuesPerKey) : valuesPerKey(valuesPerKey) {}
    // The values at a time into out; false before the first key.
    bool Sample(float time, float* out) const;
    // The key whose span holds the time and the value fraction in it; -1 before the first key.
    int Span(float time, float& percent) const;

    int valuesPerKey;
    std::vector<float> values;
    std::vector<Curve> curves;
};

enum class BoneProperty
{
    Rotate,
    Translate,
    Scale,
    Shear
};

class BoneTimeline : public CurveTimeline
{
public:
    BoneTimeline(BoneProperty property, int boneIndex)
        : CurveTimeline(property == BoneProperty::Rotate ? 1 : 2), property(property), boneIndex(boneIndex)
    {}
    void Apply(spSkeleton* skeleton, float time) const override;

    BoneProperty property;
    int boneIndex;
};

class ColorTimeline : public CurveTimeline
{
public:
    ColorTimeline(int slotIndex, bool twoColor) : CurveTimeline(twoColor ? 7 : 4), slotIndex(slotIndex) {}
    void Apply(spSkeleton* skeleton, float time) const override;

    int slotIndex;
};

class AttachmentTimeline : public Timeline
{
public:
    explicit AttachmentTimeline(int slotIndex) : slotIndex(slotIndex) {}
    void Apply(spSkeleton* skeleton, float time) const override;

    int slotIndex;
    std::vector<std::string> names;
    std::vector<bool> cleared; // a null name: no attachment
};

class DeformTimeline : public CurveTimeline
{
public:
    DeformTimeline(int slotIndex, spVertexAttachment* attachment)
        : CurveTimeline(0), slotIndex(slotIndex), attachment(attachment)
    {}
    void Apply(spSkeleton* skeleton, float time) const override;

    int slotIndex;
    spVertexAttachment* attachment;
    std::vector<std::vector<float>> offsets; // per key, as long as the setup vertices; empty: none
};

class DrawOrderTimeline : public Timeline
{
public:
    void Apply(spSkeleton* skeleton, float time) const override;

    std::vector<std::vector<int>> orders; // per key: slot index at each place; empty: setup order
};

class IkTimeline : public CurveTimeline
{
public:
    explicit IkTimeline(int ikIndex) : CurveTimeline(2), ikIndex(ikIndex) {}
    void Apply(spSkeleton* skeleton, float time) const override;

    int ikIndex;
    std::vector<int> bendDirections; // stepped values, per key
    std::vector<unsigned char> compress, stretch;
};

struct EventImpl : spEvent
{
    std::string stringText;
};

struct EventTimeline : public Timeline
{
    void Apply(spSkeleton*, float) const override {}

    std::vector<std::unique_ptr<EventImpl>> events; // one per key
};

// An angle difference in degrees brought into -180..180: the shorter way round.
float Wrap180(float degrees);

} // namespace SpineLocal
