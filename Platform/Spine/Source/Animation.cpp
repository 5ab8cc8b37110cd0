/*
 * Poses a skeleton at a given time by finding the key at or before it and writing that key's
 * values into bones, slots, draw order and IK constraints. Bone, colour, deform and IK timelines
 * blend towards the next key through Span; attachment and draw order timelines hold theirs. Before
 * its first key a timeline writes nothing. Deform keys act on the attachment the slot shows at
 * that moment, so attachment changes have to be applied before them.
 */
#include "Internal.h"

#include <algorithm>
#include <cmath>

using namespace SpineLocal;

namespace
{

// The key at or before the time, for timelines that hold each key until the next; -1 before the first.
int SteppedKey(const std::vector<float>& times, float time)
{
    // The times must be ascending. An exact hit counts as reached: with keys at 0, 1 and 2, time 1
    // gives key 1.
    return static_cast<int>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

} // namespace

float SpineLocal::Wrap180(float degrees)
{
    // fmod keeps the sign, so one correction is enough: 350 becomes -10 and -200 becomes 160.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    else if (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

float SpineLocal::Curve::Percent(float fraction) const
{
    switch (kind)
    {
    case Linear: return fraction;
    case Stepped: return 0.0f;
    case Bezier: break;
    }
    // x(t) rises from 0 to 1 (the control x values are kept within 0..1): Newton's steps in double
    // precision, falling back to halving the bracket when a step leaves it.
    auto bezier = [](double t, double p1, double p2) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // The curve gives x and y by t, so the t whose x equals the fraction is found first, starting
    // from the fraction itself.
    double low = 0, high = 1, t = fraction;
    for (int step = 0; step < 20; ++step)
    {
        double x = bezier(t, cx1, cx2) - fraction;
        if (std::fabs(x) < 1e-7)
            break;
        if (x < 0)
            low = t;
        else
            high = t;
        double u = 1 - t;
        double slope = 3 * u * u * cx1 + 6 * u * t * (cx2 - cx1) + 3 * t * t * (1 - cx2);
        // A nearly flat slope yields -1, which lies outside the bracket and so forces a halving.
        double next = slope > 1e-9 ? t - x / slope : -1.0;
        t = next > low && next < high ? next : (low + high) / 2;
    }
    return static_cast<float>(bezier(t, cy1, cy2));
}

int SpineLocal::CurveTimeline::Span(float time, float& percent) const
{
    percent = 0;
    int key = SteppedKey(times, time);
    // Before the first key and on the last one percent stays 0; callers must check for both before
    // reading key + 1.
    if (key < 0 || key + 1 >= static_cast<int>(times.size()))
        return key;
    float span = times[key + 1] - times[key];
    percent = curves[key].Percent(span > 0 ? (time - times[key]) / span : 1.0f);
    return key;
}

bool SpineLocal::CurveTimeline::Sample(float time, float* out) const
{
    float percent;
    int key = Span(time, percent);
    if (key < 0)
        return false;
    const float* from = &values[static_cast<std::size_t>(key * valuesPerKey)];
    bool last = key + 1 >= static_cast<int>(times.size());
    for (int k = 0; k < valuesPerKey; ++k)
        out[k] = last ? from[k] : from[k] + (from[k + valuesPerKey] - from[k]) * percent;
    return true;
}

void SpineLocal::BoneTimeline::Apply(spSkeleton* skeleton, float time) const
{
    spBone* bone = skeleton->bones[boneIndex];
    const spBoneData* setup = bone->data;
    float v[2];
    // Rotation skips Sample because plain blending could turn the long way: from 170 to -170,
    // Wrap180 makes the step 20, so halfway is 180 rather than 0.
    if (property == BoneProperty::Rotate)
    {
        float percent;
        int key = Span(time, percent);
        if (key < 0)
            return;
        float angle = values[static_cast<std::size_t>(key)];
        if (key + 1 < static_cast<int>(times.size()))
            angle += Wrap180(values[static_cast<std::size_t>(key) + 1] - angle) * percent; // the shorter way
        bone->rotation = setup->rotation + angle;
        return;
    }
    if (!Sample(time, v))
        return;
    switch (property)
    {
    case BoneProperty::Translate:
        bone->x = setup->x + v[0];
        bone->y = setup->y + v[1];
        break;
    // Scale keys multiply the setup value, so 1 leaves it unchanged; the other properties add to
    // it.
    case BoneProperty::Scale:
        bone->scaleX = setup->scaleX * v[0];
        bone->scaleY = setup->scaleY * v[1];
        break;
    case BoneProperty::Shear:
        bone->shearX = setup->shearX + v[0];
        bone->shearY = setup->shearY + v[1];
        break;
    default: break;
    }
}

void SpineLocal::ColorTimeline::Apply(spSkeleton* skeleton, float time) const
{
    float v[7];
    if (!Sample(time, v))
        return;
    spSlot* slot = skeleton->slots[slotIndex];
    slot->color = {v[0], v[1], v[2], v[3]};
    if (valuesPerKey == 7 && slot->darkColor)
        *slot->darkColor = {v[4], v[5], v[6], 1.0f};
}

void SpineLocal::AttachmentTimeline::Apply(spSkeleton* skeleton, float time) const
{
    int key = SteppedKey(times, time);
    if (key < 0)
        return;
    spSlot* slot = skeleton->slots[slotIndex];
    spAttachment* attachment =
        cleared[key] ? nullptr : spSkeleton_getAttachmentForSlotIndex(skeleton, slotIndex, names[key].c_str());
    // The deformed vertices belong to the attachment shown before, so a count of 0 returns the
    // slot to the new attachment's own.
    if (attachment != slot->attachment)
        slot->deformCount = 0;
    slot->attachment = attachment;
}

void SpineLocal::DeformTimeline::Apply(spSkeleton* skeleton, float time) const
{
    auto* slot = static_cast<SlotImpl*>(skeleton->slots[slotIndex]);
    spAttachment* shown = slot->attachment;
    if (!shown || shown->type != SP_ATTACHMENT_MESH)
        return;
    auto* vertex = reinterpret_cast<spVertexAttachment*>(shown);
    // A linked mesh can follow another mesh's keys, so the comparison uses deformAttachment, not
    // the shown mesh itself.
    if (vertex->deformAttachment != attachment)
        return;
    float percent;
    int key = Span(time, percent);
    if (key < 0)
        return;
    const std::vector<float>& from = offsets[static_cast<std::size_t>(key)];
    static const std::vector<float> none;
    const std::vector<float>& to =
        key + 1 < static_cast<int>(times.size()) ? offsets[static_cast<std::size_t>(key) + 1] : none;
    // Setup values: the x, y pairs, or the x, y of every bone weight.
    std::size_t length = vertex->bones ? static_cast<std::size_t>(vertex->verticesCount) / 3 * 2
                                       : static_cast<std::size_t>(vertex->verticesCount);
    // Weighted vertices are stored as x, y, weight, and weights are not deformed: 12 floats give 8
    // values, and k = 5 reads float 7, the third y.
    slot->deformBuffer.resize(length);
    for (std::size_t k = 0; k < length; ++k)
    {
        float setup = vertex->bones ? vertex->vertices[k / 2 * 3 + k % 2] : vertex->vertices[k];
        float a = k < from.size() ? from[k] : 0.0f, b = k < to.size() ? to[k] : 0.0f;
        slot->deformBuffer[k] = setup + a + (b - a) * percent; // percent is 0 at the last key
    }
    slot->deform = slot->deformBuffer.data();
    slot->deformCount = static_cast<int>(length);
}

void SpineLocal::DrawOrderTimeline::Apply(spSkeleton* skeleton, float time) const
{
    int key = SteppedKey(times, time);
    // A key with an empty order leaves the current draw order untouched.
    if (key < 0 || orders[static_cast<std::size_t>(key)].empty())
        return;
    const std::vector<int>& order = orders[static_cast<std::size_t>(key)];
    for (std::size_t k = 0; k < order.size(); ++k)
        skeleton->drawOrder[k] = skeleton->slots[order[k]];
}

void SpineLocal::IkTimeline::Apply(spSkeleton* skeleton, float time) const
{
    float v[2];
    if (!Sample(time, v))
        return;
    // Sample succeeded on the same times, so the key is at least 0. Bend direction, compress and
    // stretch switch at keys instead of blending.
    int key = SteppedKey(times, time);
    spIkConstraint* ik = skeleton->ikConstraints[ikIndex];
    ik->mix = v[0];
    ik->softness = v[1];
    ik->bendDirection = bendDirections[static_cast<std::size_t>(key)];
    ik->compress = compress[static_cast<std::size_t>(key)];
    ik->stretch = stretch[static_cast<std::size_t>(key)];
}
