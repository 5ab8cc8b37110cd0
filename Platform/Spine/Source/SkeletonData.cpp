/*
 * Owns the loaded setup data and offers it through plain C arrays and lookups by name. Publish
 * links the owning lists to the C fields, and the find functions then search those arrays in
 * order. Skeletons and animation state data only borrow the result, so it has to be disposed of
 * after them.
 */
#include "Internal.h"

#include <cstring>

using namespace SpineLocal;

// Each attachment must sit in just one map entry of one skin, or it would be disposed of twice.
SpineLocal::SkinImpl::~SkinImpl()
{
    for (auto& slot : bySlot)
        for (auto& [name, attachment] : slot)
            DisposeAttachment(attachment);
}

spAttachment* SpineLocal::SkinImpl::Find(int slotIndex, std::string_view name) const
{
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= bySlot.size())
        return nullptr;
    const auto& attachments = bySlot[static_cast<std::size_t>(slotIndex)];
    // The map's transparent hash lets the view be looked up without building a string.
    auto found = attachments.find(name);
    return found == attachments.end() ? nullptr : found->second;
}

// Defined here because Timeline is only declared, not complete, where the struct is written. The
// events pointer refers to one of the timelines and needs no release of its own.
SpineLocal::AnimationImpl::~AnimationImpl() = default;

void SpineLocal::SkeletonDataImpl::Publish()
{
    // Clearing first makes a repeated call harmless. An empty list gives a null array and a count
    // of 0.
    auto publish = [](auto& list, auto& pointers, auto*& array, int& count) {
        pointers.clear();
        for (auto& item : list)
            pointers.push_back(item.get());
        array = pointers.empty() ? nullptr : pointers.data();
        count = static_cast<int>(pointers.size());
    };
    publish(boneList, bonePointers, bones, bonesCount);
    publish(slotList, slotPointers, slots, slotsCount);
    publish(skinList, skinPointers, skins, skinsCount);
    publish(eventList, eventPointers, events, eventsCount);
    publish(animationList, animationPointers, animations, animationsCount);
    publish(ikList, ikPointers, ikConstraints, ikConstraintsCount);
    // Borrows the strings' storage, so changing the texts or lists afterwards requires another
    // Publish.
    version = versionText.c_str();
    hash = hashText.c_str();
    defaultSkin = nullptr;
    for (auto& skin : skinList)
        if (skin->nameText == "default")
            defaultSkin = skin.get();
}

namespace
{

template <class T>
T* FindNamed(T** items, int count, const char* name)
{
    // Lists that were empty at Publish have a null array, which ends the search here.
    if (!items || !name)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(items[i]->name, name) == 0)
            return items[i];
    return nullptr;
}

} // namespace

extern "C"
{

spAnimation* spSkeletonData_findAnimation(const spSkeletonData* self, const char* name)
{
    return self ? FindNamed(self->animations, self->animationsCount, name) : nullptr;
}

spBoneData* spSkeletonData_findBone(const spSkeletonData* self, const char* name)
{
    return self ? FindNamed(self->bones, self->bonesCount, name) : nullptr;
}

spSlotData* spSkeletonData_findSlot(const spSkeletonData* self, const char* name)
{
    return self ? FindNamed(self->slots, self->slotsCount, name) : nullptr;
}

spSkin* spSkeletonData_findSkin(const spSkeletonData* self, const char* name)
{
    return self ? FindNamed(self->skins, self->skinsCount, name) : nullptr;
}

void spSkeletonData_dispose(spSkeletonData* self)
{
    // The cast back is needed for the owned lists to be destroyed, so the pointer must come from a
    // SkeletonDataImpl.
    delete static_cast<SkeletonDataImpl*>(self);
}

spAnimationStateData* spAnimationStateData_create(spSkeletonData* skeletonData)
{
    if (!skeletonData)
        return nullptr;
    return new spAnimationStateData{skeletonData, 0.0f};
}

void spAnimationStateData_dispose(spAnimationStateData* self)
{
    delete self;
}
}
