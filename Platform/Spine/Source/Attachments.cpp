/*
 * Works out where attachments lie in the world and which part of an atlas page they show. For a
 * region, UpdateRegionOffset and UpdateRegionUVs prepare four corners in one shared order, and a
 * bone then carries the offsets into the world; both depend on the atlas region, so a change of
 * region calls for both. For a mesh, the stored coordinates are mapped to the page, and its
 * vertices follow one bone or several weighted ones. World transforms of bones are read as they
 * stand and must be current beforehand.
 */
#include "Internal.h"

#include <cmath>

using namespace SpineLocal;

namespace
{

constexpr float DegRad = 3.14159265358979323846f / 180.0f;

// A point of the packed image, (s, t) in 0..1 from its top-left, as page coordinates; the image may lie
// in the page turned 90 degrees counter-clockwise.
void PackedUV(const spAtlasRegion* r, float s, float t, float& u, float& v)
{
    float across = r->u2 - r->u, down = r->v2 - r->v;
    if (r->rotate)
    {
        // The image's t runs along the page's u, and its s runs up the page: the image's top-left
        // (0, 0) lands on (u, v2) and its top-right (1, 0) on (u, v).
        u = r->u + t * across;
        v = r->v + (1.0f - s) * down;
    }
    else
    {
        u = r->u + s * across;
        v = r->v + t * down;
    }
}

// The same for a point of the original image, of which the packed image may be a trimmed part.
void PageUV(const spAtlasRegion* r, float s, float t, float& u, float& v)
{
    // With original width 100, offsetX 10 and packed width 50, s = 0.35 becomes (35 - 10) / 50 =
    // 0.5. Points in the trimmed margin come out below 0 or above 1.
    if (r->width > 0 && r->originalWidth > 0)
        s = (s * r->originalWidth - r->offsetX) / r->width;
    // offsetY counts from the bottom but t from the top, so the margin above the packed part is
    // needed: original height 100, offsetY 20 and height 50 leave 30.
    if (r->height > 0 && r->originalHeight > 0)
        t = (t * r->originalHeight - (r->originalHeight - r->offsetY - r->height)) / r->height;
    PackedUV(r, s, t, u, v);
}

} // namespace

void SpineLocal::UpdateRegionOffset(RegionImpl* self)
{
    float left = -self->width / 2 * self->scaleX, bottom = -self->height / 2 * self->scaleY;
    float right = -left, top = -bottom;
    if (const spAtlasRegion* r = self->region; r && r->originalWidth > 0 && r->originalHeight > 0)
    {
        // The attachment's rectangle is the original image's; the packed part sits inside it.
        float perX = self->width / r->originalWidth * self->scaleX;
        float perY = self->height / r->originalHeight * self->scaleY;
        // With both widths 100, offsetX 10, packed width 50 and scale 1, left moves from -50 to
        // -40 and right becomes 10.
        left += r->offsetX * perX;
        bottom += r->offsetY * perY;
        right = left + r->width * perX;
        top = bottom + r->height * perY;
    }
    // The corners are already scaled; they are turned next and shifted by x and y last.
    float cosine = std::cos(self->rotation * DegRad), sine = std::sin(self->rotation * DegRad);
    const float corners[8] = {left, bottom, right, bottom, right, top, left, top};
    for (int k = 0; k < 8; k += 2)
    {
        self->offset[k] = self->x + corners[k] * cosine - corners[k + 1] * sine;
        self->offset[k + 1] = self->y + corners[k] * sine + corners[k + 1] * cosine;
    }
}

void SpineLocal::UpdateRegionUVs(RegionImpl* self)
{
    // Packed corners in the order of the offsets: bottom-left, bottom-right, top-right, top-left.
    static const float packed[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    for (int k = 0; k < 8; k += 2)
    {
        // PackedUV, not PageUV: the offsets already cover just the packed part, so allowing for
        // the trim here would count it twice.
        if (self->region)
            PackedUV(self->region, packed[k], packed[k + 1], self->uvs[k], self->uvs[k + 1]);
        else
        {
            self->uvs[k] = packed[k];
            self->uvs[k + 1] = packed[k + 1];
        }
    }
}

void SpineLocal::DisposeAttachment(spAttachment* attachment)
{
    if (!attachment)
        return;
    // The type tells which object was allocated. Whatever is not a region is deleted as a
    // MeshImpl, so it must have been created as one.
    if (attachment->type == SP_ATTACHMENT_REGION)
        delete static_cast<RegionImpl*>(reinterpret_cast<spRegionAttachment*>(attachment));
    else
        delete static_cast<MeshImpl*>(reinterpret_cast<spMeshAttachment*>(attachment));
}

extern "C"
{

void spMeshAttachment_updateUVs(spMeshAttachment* self)
{
    if (!self)
        return;
    auto* mesh = static_cast<MeshImpl*>(self);
    const spAtlasRegion* r = mesh->region;
    // The source list is left unchanged, so this can be repeated for a new region. Resizing may
    // move uvList, which is why uvs is set again at the end.
    mesh->uvList.resize(mesh->regionUVList.size());
    for (std::size_t k = 0; k + 1 < mesh->regionUVList.size(); k += 2)
    {
        float s = mesh->regionUVList[k], t = mesh->regionUVList[k + 1];
        if (r)
            PageUV(r, s, t, mesh->uvList[k], mesh->uvList[k + 1]);
        else
        {
            mesh->uvList[k] = s;
            mesh->uvList[k + 1] = t;
        }
    }
    mesh->uvs = mesh->uvList.data();
}

void spRegionAttachment_computeWorldVertices(spRegionAttachment* self, spBone* bone, float* out, int offset, int stride)
{
    if (!self || !bone || !out)
        return;
    const float* o = self->offset;
    // offset and stride count floats: stride 2 packs the corners into 8 floats, and a larger one
    // leaves room for other vertex data between them.
    for (int k = 0; k < 4; ++k, offset += stride)
    {
        float x = o[2 * k], y = o[2 * k + 1];
        out[offset] = bone->a * x + bone->b * y + bone->worldX;
        out[offset + 1] = bone->c * x + bone->d * y + bone->worldY;
    }
}

void spVertexAttachment_computeWorldVertices(spVertexAttachment* self, spSlot* slot, int start, int count, float* out,
                                             int offset, int stride)
{
    // start and count are in floats, two to a vertex, so an odd start would split a pair.
    if (!self || !slot || !out || start < 0 || count <= 0 || (start & 1))
        return;
    int end = start + count;
    if (end > self->worldVerticesLength)
        end = self->worldVerticesLength;
    // The slot's deform belongs to the attachment it shows.
    const float* deform = slot->deformCount > 0 && slot->attachment == &self->super ? slot->deform : nullptr;
    if (!self->bones)
    {
        // Without weights the deform replaces the vertices outright, as x, y pairs in the space of
        // the slot's bone.
        const float* vertices = deform ? deform : self->vertices;
        const spBone* bone = slot->bone;
        for (int v = start; v < end; v += 2, offset += stride)
        {
            float x = vertices[v], y = vertices[v + 1];
            out[offset] = bone->a * x + bone->b * y + bone->worldX;
            out[offset + 1] = bone->c * x + bone->d * y + bone->worldY;
        }
        return;
    }
    spBone** bones = slot->bone->skeleton->bones;
    const int* weights = self->bones;
    const float* vertices = self->vertices;
    int b = 0, f = 0, d = 0; // into bones, vertices (x, y, weight) and deform (x, y)
    // Vertices can have different numbers of bones, so the way to start must be walked. A vertex
    // with 2 bones moves b by 3, f by 6 and d by 4.
    for (int v = 0; v < start; v += 2)
    {
        int n = weights[b];
        b += n + 1;
        f += 3 * n;
        d += 2 * n;
    }
    for (int v = start; v < end; v += 2, offset += stride)
    {
        int n = weights[b++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, ++b, f += 3, d += 2)
        {
            const spBone* bone = bones[weights[b]];
            // Each bone of a vertex has its own x, y in that bone's space. The deform holds
            // positions alone, so the weight still comes from vertices.
            float x = deform ? deform[d] : vertices[f], y = deform ? deform[d + 1] : vertices[f + 1];
            float weight = vertices[f + 2];
            wx += (bone->a * x + bone->b * y + bone->worldX) * weight;
            wy += (bone->c * x + bone->d * y + bone->worldY) * weight;
        }
        out[offset] = wx;
        out[offset + 1] = wy;
    }
}
}
