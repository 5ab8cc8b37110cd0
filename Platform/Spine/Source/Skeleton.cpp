/*
 * Builds a posable skeleton from shared setup data and turns its local pose into world matrices.
 * Creation sizes and links the bones, slots and constraints once, after which the C fields point
 * into vectors that must not be resized. An update copies each bone's pose into its applied
 * values, computes world matrices parents first, then runs the constraints in their order, each
 * changing only applied rotations and recomputing the bones below. World values are therefore
 * stale after any pose change until spSkeleton_updateWorldTransform runs. Attachments are looked
 * up in the current skin first, then in the default one.
 */
#include "Internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace SpineLocal;

namespace
{

constexpr float Pi = 3.14159265358979323846f;
constexpr float DegRad = Pi / 180.0f;
constexpr float RadDeg = 180.0f / Pi;

// Maps (x, y) to (a x + b y, c x + d y), so (a, c) is where the x axis goes and (b, d) where the y
// axis goes.
struct Matrix
{
    float a, b, c, d;
};

// A bone's local 2x2 matrix from its applied rotation, scale and shear.
Matrix Local(const spBone* bone)
{
    // The y axis gets its own angle, so shear can pull it away from a right angle to x. Rotation
    // 30 with scale 2, 1 and no shear gives a = 1.73, c = 1, b = -0.5, d = 0.87. A change of
    // rotation turns both columns rigidly, which AimTwo relies on.
    float rx = (bone->arotation + bone->ashearX) * DegRad, ry = (bone->arotation + 90.0f + bone->ashearY) * DegRad;
    return {std::cos(rx) * bone->ascaleX, std::cos(ry) * bone->ascaleY, std::sin(rx) * bone->ascaleX,
            std::sin(ry) * bone->ascaleY};
}

// The right-hand matrix acts first: a child's local matrix goes second, its parent's first.
Matrix Multiply(const Matrix& p, const Matrix& l)
{
    return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d};
}

// The parent's world matrix and position, the skeleton's placement for the root.
void ParentFrame(const spBone* bone, Matrix& m, float& x, float& y)
{
    if (const spBone* p = bone->parent)
    {
        m = {p->a, p->b, p->c, p->d};
        x = p->worldX;
        y = p->worldY;
    }
    else
    {
        const spSkeleton* s = bone->skeleton;
        m = {s->scaleX, 0, 0, s->scaleY};
        x = s->x;
        y = s->y;
    }
}

// Reads only applied values and the parent's world values, so the parent must be up to date before
// its child.
void UpdateBone(spBone* bone)
{
    const spSkeleton* s = bone->skeleton;
    Matrix l = Local(bone);
    Matrix p;
    // The parent's origin is written straight into the bone's world position, then the offset is
    // added through the full parent matrix. The transform mode thus affects only the axes, never
    // the position.
    ParentFrame(bone, p, bone->worldX, bone->worldY);
    bone->worldX += p.a * bone->ax + p.b * bone->ay;
    bone->worldY += p.c * bone->ax + p.d * bone->ay;
    Matrix m;
    // A root has no parent whose rotation or scale could be dropped, so its mode is ignored.
    spTransformMode mode = bone->parent ? bone->data->transformMode : SP_TRANSFORMMODE_NORMAL;
    if (mode == SP_TRANSFORMMODE_NORMAL)
        m = Multiply(p, l);
    else
    {
        // What the bone keeps of its parent is taken from the parent's matrix without the skeleton's
        // scale; the skeleton's scale (and flip) then applies to the result as it does to every bone.
        float sx = s->scaleX, sy = s->scaleY;
        Matrix q = p;
        // The skeleton's scale is the outermost factor, so scaleX divides the first row and scaleY
        // the second. Without this, a skeleton flipped by scaleY = -1 would make det negative and
        // pass for a reflection of the parent bone. With a zero scale the division is skipped, and
        // the multiplication at the end flattens that row anyway.
        if (sx != 0 && sy != 0)
            q = {p.a / sx, p.b / sx, p.c / sy, p.d / sy};
        float length = std::hypot(q.a, q.c), det = q.a * q.d - q.b * q.c;
        // A collapsed x axis has no direction, so it counts as unrotated instead of dividing by
        // almost zero.
        float cosine = length > 1e-5f ? q.a / length : 1.0f, sine = length > 1e-5f ? q.c / length : 0.0f;
        Matrix kept{1, 0, 0, 1};
        switch (mode)
        {
        case SP_TRANSFORMMODE_ONLYTRANSLATION: break;
        case SP_TRANSFORMMODE_NOSCALE: // rotation and reflection
            kept = {cosine, det < 0 ? sine : -sine, sine, det < 0 ? -cosine : cosine};
            break;
        case SP_TRANSFORMMODE_NOSCALEORREFLECTION: kept = {cosine, -sine, sine, cosine}; break;
        case SP_TRANSFORMMODE_NOROTATIONORREFLECTION: // scale and shear, turned back to the x axis
            // Keeps the length of the x axis, the part of y along it and the height of y across
            // it. A parent turned by 90 degrees with scale 3, 2 has q = {0, -2, 3, 0}, so length =
            // 3 and det = 6, which gives {3, 0, 0, 2}: the scale without the turn. Taking the
            // absolute value of det drops the reflection.
            if (length > 1e-5f)
                kept = {length, (q.a * q.b + q.c * q.d) / length, 0, std::fabs(det) / length};
            else
                kept = q;
            break;
        default: break;
        }
        m = Multiply(kept, l);
        m = {m.a * sx, m.b * sx, m.c * sy, m.d * sy};
    }
    bone->a = m.a;
    bone->b = m.b;
    bone->c = m.c;
    bone->d = m.d;
}

// The target in the space a bone's position and rotation are given in; false when that space is flat.
bool ToParentSpace(const spBone* bone, float tx, float ty, float& lx, float& ly, float& det)
{
    Matrix p;
    float px, py;
    ParentFrame(bone, p, px, py);
    // Handed back as well because its sign tells AimTwo whether this space is mirrored in the
    // world.
    det = p.a * p.d - p.b * p.c;
    if (std::fabs(det) < 1e-12f)
        return false;
    float dx = tx - px, dy = ty - py;
    // The inverse of the parent's matrix applied to the offset from the parent's origin. The
    // result is comparable with ax and ay.
    lx = (p.d * dx - p.b * dy) / det;
    ly = (p.a * dy - p.c * dx) / det;
    return true;
}

// Turns the bone's x axis towards the target.
void AimOne(spBone* bone, float tx, float ty, float mix)
{
    float lx, ly, det;
    if (!ToParentSpace(bone, tx, ty, lx, ly, det))
        return;
    // Local puts the x axis at rotation plus shearX, so the shear is taken off the wanted angle. A
    // negative scaleX points the axis backwards, which the extra half turn makes up for.
    float rotation = std::atan2(ly - bone->ay, lx - bone->ax) * RadDeg - bone->ashearX;
    if (bone->ascaleX < 0)
        rotation += 180.0f;
    // Going the shorter way keeps a partial mix from swinging round: from 170 towards -170 at mix
    // 0.5 the difference is 20, not -340, and the bone ends at 180.
    bone->arotation += Wrap180(rotation - bone->arotation) * mix;
}

// The child's angle in the parent's space at which the chain's tip lies `distance` from the parent,
// on the bend's side (side > 0: the child turned counter-clockwise from the parent in the parent's
// parent space). The tip is e + M (cos, sin) there, e the elbow and M the parent's matrix times the
// child's span: under a non-uniform scale the span changes with the angle, so the angle is found
// by search, not by the law of cosines. Out of reach, the angle that comes nearest.
double ChildAngleFor(double ex, double ey, const double m[4], double distance, double side, double current)
{
    // Squared tip distance minus squared wanted distance: negative when the tip is too near,
    // positive when too far, zero at a solution. With e = (3, 0), m = {4, 0, 0, 4} and distance 5,
    // it is 9 + 16 - 25 = 0 at both 90 and -90 degrees.
    const auto gap = [&](double angle) {
        const double x = ex + m[0] * std::cos(angle) + m[1] * std::sin(angle);
        const double y = ey + m[2] * std::cos(angle) + m[3] * std::sin(angle);
        return x * x + y * y - distance * distance;
    };
    // Cross product of the elbow direction and the child's direction. In the example above it is
    // 12 at 90 degrees and -12 at -90, so a positive side picks 90.
    const auto sideOf = [&](double angle) {
        const double fx = m[0] * std::cos(angle) + m[1] * std::sin(angle);
        const double fy = m[2] * std::cos(angle) + m[3] * std::sin(angle);
        return ex * fy - ey * fx;
    };
    // One full turn in steps of 4 degrees, centred on the present angle. Two roots inside a single
    // step leave the sign unchanged and go unnoticed here.
    constexpr int kSteps = 90;
    constexpr double kStep = 2.0 * 3.14159265358979323846 / kSteps;
    const double start = current - 3.14159265358979323846;
    double best = current, bestTurn = 0, nearest = current, nearestGap = 1e300;
    bool found = false, bestOnSide = false;
    for (int i = 0; i < kSteps; ++i)
    {
        double low = start + i * kStep, high = low + kStep;
        double gapLow = gap(low), gapHigh = gap(high);
        // Remembers the sample closest to a solution, for the case that no sign change turns up.
        if (std::fabs(gapLow) < nearestGap)
        {
            nearestGap = std::fabs(gapLow);
            nearest = low;
        }
        // A step is skipped when both ends have the same sign, unless its low end is exactly a
        // root. In that case the halving below always moves the high end and closes in on the low
        // one.
        if ((gapLow < 0) == (gapHigh < 0) && gapLow != 0)
            continue;
        for (int k = 0; k < 60; ++k)
        {
            const double middle = 0.5 * (low + high), gapMiddle = gap(middle);
            if ((gapMiddle < 0) == (gapLow < 0) && gapLow != 0)
            {
                low = middle;
                gapLow = gapMiddle;
            }
            else
                high = middle;
        }
        // The root on the bend's side nearest the child's present angle; any root before none.
        const double root = 0.5 * (low + high), turn = std::fabs(root - current);
        const bool onSide = sideOf(root) * side > 0;
        // A root on the wanted side replaces one on the other side whatever the turn; between two
        // on the same side, the smaller turn wins. This keeps the elbow from jumping between
        // frames while both solutions exist.
        if (!found || (onSide != bestOnSide ? onSide : turn < bestTurn))
        {
            best = root;
            bestOnSide = onSide;
            bestTurn = turn;
        }
        found = true;
    }
    if (found)
        return best;
    // Golden-section search around the nearest sample for the least gap.
    double low = nearest - kStep, high = nearest + kStep;
    // Each pass keeps 0.618 of the bracket, which starts one step to either side of the best
    // sample. In the example above with distance 8, the chain reaches only 7, so the search
    // settles at angle 0: the chain stretched straight at the target.
    constexpr double kRatio = 0.6180339887498949;
    for (int k = 0; k < 80; ++k)
    {
        const double a = high - kRatio * (high - low), b = low + kRatio * (high - low);
        if (std::fabs(gap(a)) < std::fabs(gap(b)))
            high = b;
        else
            low = a;
    }
    return 0.5 * (low + high);
}

// Bends parent and child so the child's tip reaches the target, in the parent's parent space;
// bend 1 turns the child counter-clockwise from the parent as the world shows it.
void AimTwo(spBone* parent, spBone* child, float tx, float ty, int bend, float mix)
{
    float lx, ly, det;
    if (!ToParentSpace(parent, tx, ty, lx, ly, det))
        return;
    Matrix lp = Local(parent), lc = Local(child);
    float length = child->data->length;
    float ex = lp.a * child->ax + lp.b * child->ay, ey = lp.c * child->ax + lp.d * child->ay; // elbow - parent
    float dx = lx - parent->ax, dy = ly - parent->ay, distance = std::hypot(dx, dy);
    // With the elbow on the parent's origin, turning the parent cannot change how far the chain
    // reaches, so only the child is aimed.
    if (std::hypot(ex, ey) < 1e-6f)
    {
        AimOne(child, tx, ty, mix);
        return;
    }
    // The child's x axis in the parent's space, at any angle: its span times (cos, sin).
    const double span = static_cast<double>(std::hypot(lc.a, lc.c)) * length;
    // Carries a unit direction in the parent's space to the child's vector in the space above it,
    // with the parent's scale and shear included.
    const double m[4] = {lp.a * span, lp.b * span, lp.c * span, lp.d * span};
    // A mirrored outer space shows a counter-clockwise turn as clockwise, so the side is reversed
    // to keep the bend as seen in the world.
    const double side = static_cast<double>(bend) * (det < 0 ? -1.0 : 1.0);
    const double angle = ChildAngleFor(ex, ey, m, distance, side, std::atan2(lc.c, lc.a));
    // The parent turns the tip found for that angle onto the line to the target.
    const double fx = ex + m[0] * std::cos(angle) + m[1] * std::sin(angle);
    const double fy = ey + m[2] * std::cos(angle) + m[3] * std::sin(angle);
    // The angle from the solved tip to the target, both measured from the parent's origin; it is
    // added to the present rotation.
    const double turn = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) - std::atan2(fy, fx);
    parent->arotation += Wrap180(static_cast<float>(turn * RadDeg)) * mix;

    // The child, from where the turned parent puts it, towards the target in the parent's space.
    lp = Local(parent);
    // Computed from the parent's new rotation, which falls short of the solution when mix is below
    // 1. The child is therefore aimed from where its joint really ends up.
    float cx = parent->ax + lp.a * child->ax + lp.b * child->ay;
    float cy = parent->ay + lp.c * child->ax + lp.d * child->ay;
    float pdet = lp.a * lp.d - lp.b * lp.c;
    if (std::fabs(pdet) < 1e-12f)
        return;
    float vx = lx - cx, vy = ly - cy;
    float ux = (lp.d * vx - lp.b * vy) / pdet, uy = (lp.a * vy - lp.c * vx) / pdet;
    // The axis angle already contains shear and a negative scale, so the difference can go
    // straight onto the rotation without the corrections AimOne makes.
    float now = std::atan2(lc.c, lc.a);
    child->arotation += Wrap180((std::atan2(uy, ux) - now) * RadDeg) * mix;
}

// Needs current world matrices for the target and for the parent of the first bone. Targets may
// have been moved by earlier constraints, which is why the order of the calls matters.
void ApplyIk(SkeletonImpl* s, spIkConstraint* ik)
{
    if (!ik->active || ik->mix == 0 || ik->bonesCount < 1)
        return;
    const spBone* target = ik->target;
    int first = ik->bones[0]->data->index;
    if (ik->bonesCount == 1)
        AimOne(ik->bones[0], target->worldX, target->worldY, ik->mix);
    else
        AimTwo(ik->bones[0], ik->bones[1], target->worldX, target->worldY, ik->bendDirection, ik->mix);
    // The constrained bones and everything below them again.
    for (int k = 0; k < ik->bonesCount; ++k)
        s->dirty[ik->bones[k]->data->index] = 1;
    // One forward pass is enough because parents stand before their children in the list; the
    // first constrained bone must also have the lowest index of those constrained. In a chain 0,
    // 1, 2, 3 with bone 4 under 0, a constraint on 1 recomputes 1, 2 and 3 but leaves 4 alone.
    for (std::size_t i = static_cast<std::size_t>(first); i < s->boneList.size(); ++i)
    {
        BoneImpl& bone = s->boneList[i];
        if (s->dirty[i] || (bone.parent && s->dirty[bone.parent->data->index]))
        {
            UpdateBone(&bone);
            s->dirty[i] = 1;
        }
    }
    // The flags are shared by all constraints, so they must be zero again before the next one
    // runs.
    std::fill(s->dirty.begin(), s->dirty.end(), 0);
}

// Compares setup data by address, so the item has to come from the same skeleton data as the skin.
// The flag selects the bone list or the constraint list.
bool SkinHas(const spSkin* skin, const void* item, bool bone)
{
    if (!skin)
        return false;
    const auto* impl = static_cast<const SkinImpl*>(skin);
    if (bone)
        return std::find(impl->boneList.begin(), impl->boneList.end(), item) != impl->boneList.end();
    return std::find(impl->ikList.begin(), impl->ikList.end(), item) != impl->ikList.end();
}

void UpdateActive(SkeletonImpl* s)
{
    // Inactivity passes down the tree: a parent's flag is settled before its children read it.
    // Constraints come second because they need the flags of their target and of every bone they
    // move.
    for (BoneImpl& bone : s->boneList)
        bone.active =
            (!bone.data->skinRequired || SkinHas(s->skin, bone.data, true)) && (!bone.parent || bone.parent->active);
    for (IkImpl& ik : s->ikList)
    {
        bool active = (!ik.data->skinRequired || SkinHas(s->skin, ik.data, false)) && ik.target->active;
        for (spBone* bone : ik.boneList)
            active = active && bone->active;
        ik.active = active;
    }
}

void ResetIkToSetup(SkeletonImpl* s)
{
    for (IkImpl& ik : s->ikList)
    {
        ik.mix = ik.data->mix;
        ik.softness = ik.data->softness;
        ik.bendDirection = ik.data->bendDirection;
        ik.compress = ik.data->compress;
        ik.stretch = ik.data->stretch;
    }
}

void ResetDrawOrder(SkeletonImpl* s)
{
    // Overwrites in place, so the drawOrder pointer handed out at creation stays valid. Both lists
    // have one entry per slot.
    for (std::size_t i = 0; i < s->slotPointers.size(); ++i)
        s->drawOrderPointers[i] = s->slotPointers[i];
}

// A bone or slot by the name of its setup data.
template <class T>
T* FindByName(T** items, int count, const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(items[i]->data->name, name) == 0)
            return items[i];
    return nullptr;
}

} // namespace

extern "C"
{

// The skeleton borrows the setup data and does not free it, so the data must outlive it. Parents
// must come before children in the data, as the updates run through the bones in that order.
spSkeleton* spSkeleton_create(spSkeletonData* data)
{
    if (!data)
        return nullptr;
    auto s = std::make_unique<SkeletonImpl>();
    s->data = data;
    // Sized in full before any address is taken; growing the list later would leave parent, child,
    // slot and constraint pointers dangling.
    s->boneList.resize(static_cast<std::size_t>(data->bonesCount));
    for (int i = 0; i < data->bonesCount; ++i)
    {
        BoneImpl& bone = s->boneList[i];
        bone.data = data->bones[i];
        bone.skeleton = s.get();
        bone.parent = bone.data->parent ? &s->boneList[bone.data->parent->index] : nullptr;
        if (bone.parent)
            static_cast<BoneImpl*>(bone.parent)->childList.push_back(&bone);
        bone.a = bone.d = 1;
        s->bonePointers.push_back(&bone);
    }
    // A separate pass, because adding a child may move the child list's storage; its address is
    // final only once all bones are linked.
    for (BoneImpl& bone : s->boneList)
    {
        bone.childrenCount = static_cast<int>(bone.childList.size());
        bone.children = bone.childList.data();
    }
    s->slotList.resize(static_cast<std::size_t>(data->slotsCount));
    for (int i = 0; i < data->slotsCount; ++i)
    {
        SlotImpl& slot = s->slotList[i];
        slot.data = data->slots[i];
        slot.bone = &s->boneList[slot.data->boneData->index];
        // Points to the skeleton's own copy, so tinting one skeleton leaves the shared data alone.
        // Null marks a slot without a second colour.
        slot.darkColor = slot.data->darkColor ? &slot.dark : nullptr;
        s->slotPointers.push_back(&slot);
    }
    s->drawOrderPointers = s->slotPointers;
    s->ikList.resize(static_cast<std::size_t>(data->ikConstraintsCount));
    for (int i = 0; i < data->ikConstraintsCount; ++i)
    {
        IkImpl& ik = s->ikList[i];
        ik.data = data->ikConstraints[i];
        for (int k = 0; k < ik.data->bonesCount; ++k)
            ik.boneList.push_back(&s->boneList[ik.data->bones[k]->index]);
        ik.bonesCount = static_cast<int>(ik.boneList.size());
        ik.bones = ik.boneList.data();
        ik.target = &s->boneList[ik.data->target->index];
        s->ikPointers.push_back(&ik);
    }
    s->ikByOrder = s->ikPointers;
    // Constraints with equal order keep their place in the data: orders 2, 0, 0 run as second,
    // third, first. The public ikConstraints array stays in data order.
    std::stable_sort(s->ikByOrder.begin(), s->ikByOrder.end(),
                     [](const spIkConstraint* x, const spIkConstraint* y) { return x->data->order < y->data->order; });
    s->dirty.assign(s->boneList.size(), 0);

    s->bonesCount = data->bonesCount;
    s->bones = s->bonePointers.data();
    s->root = s->boneList.empty() ? nullptr : &s->boneList[0];
    s->slotsCount = data->slotsCount;
    s->slots = s->slotPointers.data();
    s->drawOrder = s->drawOrderPointers.data();
    s->ikConstraintsCount = data->ikConstraintsCount;
    s->ikConstraints = s->ikPointers.data();
    s->skin = nullptr;
    s->color = {1, 1, 1, 1};
    s->x = s->y = 0;
    s->scaleX = s->scaleY = 1;
    // Comes after the skin is set to null, so bones and constraints that require a skin start
    // inactive. The setup pose needs the slot count and pointers filled in above, as the
    // attachment lookup checks them.
    UpdateActive(s.get());
    spSkeleton_setToSetupPose(s.get());
    return s.release();
}

void spSkeleton_dispose(spSkeleton* self)
{
    delete static_cast<SkeletonImpl*>(self);
}

void spSkeleton_updateWorldTransform(const spSkeleton* self)
{
    if (!self)
        return;
    auto* s = static_cast<SkeletonImpl*>(const_cast<spSkeleton*>(self));
    // Applied values start afresh from the pose on each update, so constraint results do not build
    // up from frame to frame and the pose itself stays untouched.
    for (BoneImpl& bone : s->boneList)
    {
        bone.ax = bone.x;
        bone.ay = bone.y;
        bone.arotation = bone.rotation;
        bone.ascaleX = bone.scaleX;
        bone.ascaleY = bone.scaleY;
        bone.ashearX = bone.shearX;
        bone.ashearY = bone.shearY;
        UpdateBone(&bone);
    }
    for (spIkConstraint* ik : s->ikByOrder)
        ApplyIk(s, ik);
}

void spSkeleton_setToSetupPose(const spSkeleton* self)
{
    spSkeleton_setBonesToSetupPose(self);
    spSkeleton_setSlotsToSetupPose(self);
}

// Also resets the constraint settings, but not the world matrices.
void spSkeleton_setBonesToSetupPose(const spSkeleton* self)
{
    if (!self)
        return;
    auto* s = static_cast<SkeletonImpl*>(const_cast<spSkeleton*>(self));
    for (BoneImpl& bone : s->boneList)
    {
        const spBoneData* d = bone.data;
        bone.x = d->x;
        bone.y = d->y;
        bone.rotation = d->rotation;
        bone.scaleX = d->scaleX;
        bone.scaleY = d->scaleY;
        bone.shearX = d->shearX;
        bone.shearY = d->shearY;
    }
    ResetIkToSetup(s);
}

void spSkeleton_setSlotsToSetupPose(const spSkeleton* self)
{
    if (!self)
        return;
    auto* s = static_cast<SkeletonImpl*>(const_cast<spSkeleton*>(self));
    ResetDrawOrder(s);
    for (SlotImpl& slot : s->slotList)
    {
        const spSlotData* d = slot.data;
        slot.color = d->color;
        if (d->darkColor)
            slot.dark = *d->darkColor;
        // Looked up through the current skin, so the same slot can show a different attachment
        // after a skin change.
        slot.attachment =
            d->attachmentName ? spSkeleton_getAttachmentForSlotIndex(s, d->index, d->attachmentName) : nullptr;
        slot.deformCount = 0;
    }
}

spBone* spSkeleton_findBone(const spSkeleton* self, const char* name)
{
    return self ? FindByName(self->bones, self->bonesCount, name) : nullptr;
}

spSlot* spSkeleton_findSlot(const spSkeleton* self, const char* name)
{
    return self ? FindByName(self->slots, self->slotsCount, name) : nullptr;
}

// A null name removes the skin; an unknown one returns 0 and changes nothing. Slots that are empty
// get their setup attachment from the new skin, while filled slots keep what they show until
// spSkeleton_setSlotsToSetupPose looks them up again.
int spSkeleton_setSkinByName(spSkeleton* self, const char* skinName)
{
    if (!self)
        return 0;
    spSkin* skin = nullptr;
    if (skinName)
    {
        skin = spSkeletonData_findSkin(self->data, skinName);
        if (!skin)
            return 0;
    }
    // Must be set before the two steps below, as both read the current skin.
    self->skin = skin;
    auto* s = static_cast<SkeletonImpl*>(self);
    UpdateActive(s);
    for (SlotImpl& slot : s->slotList)
        if (!slot.attachment && slot.data->attachmentName)
            slot.attachment = spSkeleton_getAttachmentForSlotIndex(s, slot.data->index, slot.data->attachmentName);
    return 1;
}

spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* self, int slotIndex, const char* name)
{
    if (!self || !name || slotIndex < 0 || slotIndex >= self->slotsCount)
        return nullptr;
    // A name missing from the current skin falls through to the default skin, so a skin needs to
    // hold only what differs.
    if (self->skin)
        if (spAttachment* found = static_cast<const SkinImpl*>(self->skin)->Find(slotIndex, name))
            return found;
    if (self->data->defaultSkin)
        return static_cast<const SkinImpl*>(self->data->defaultSkin)->Find(slotIndex, name);
    return nullptr;
}

// Returns 0 with the slot unchanged when the slot or a given attachment name is not found. A null
// attachment name empties the slot and counts as success.
int spSkeleton_setAttachment(spSkeleton* self, const char* slotName, const char* attachmentName)
{
    spSlot* slot = spSkeleton_findSlot(self, slotName);
    if (!slot)
        return 0;
    spAttachment* attachment = nullptr;
    if (attachmentName)
    {
        attachment = spSkeleton_getAttachmentForSlotIndex(self, slot->data->index, attachmentName);
        if (!attachment)
            return 0;
    }
    // Deform values belong to the vertices of one attachment, so they are dropped on a change but
    // kept when the same one is set again.
    if (slot->attachment != attachment)
        slot->deformCount = 0;
    slot->attachment = attachment;
    return 1;
}
}
