#include "SpaceGL.h"
#include "Archetypes.h"
#include "Battlefield.h"
#include "ComponentFactory.h"
#include "DataFiles.h"
#include "Engine.h"
#include "GameObject.h"
#include "Mesh.h"
#include "RegisterGameComponents.h"
#include "RenderGL.h"
#include "Space.h"
#include "SpaceManager.h"
#include "Sprite.h"
#include "Text.h"
#include "TimeSystem.h"
#include "Transform.h"
#include "UnitNode.h"
#include "WindowStateManager.h"
#include "WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stb/stb_image.h>
#include <vector>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
glm::vec3 MeanIn(const Image& image, int x0, int y0, int x1, int y1)
{
    glm::vec3 sum(0.0f);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += glm::vec3(glm::u8vec3(image.At(x, y)));
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}
} // namespace

// A 4:3 window: the 16:9 scene is letterboxed between black bars.
class TitleScreenGL : public SpaceGL
{
protected:
    TitleScreenGL()
    {
        windowWidth = 1280;
        windowHeight = 960;
    }
};

// The game's first screen through the real game state, the space's targets, the
// post-effect chain and the composite: the title picture, centred, 9 x 4 of the
// 10 x 5.625 world units, as the image shows it over the black clear; black bars
// above and below.
TEST_F(TitleScreenGL, TheTitlePictureIsCentredOnTheWindowBetweenBlackBars)
{
    Space* space = MakeSpace("MainSpace", "SplashScreen");
    ASSERT_NE(space->FindObject("SplashScreen"), nullptr);
    // The prompt lies over the picture's foot; this case looks at the picture alone.
    manager->Update(0.0f);
    for (const char* name : {"ContinueText", "CopyrightText"})
    {
        ASSERT_NE(space->FindObject(name), nullptr) << name;
        space->FindObject(name)->GetComponent<Text>()->tint.a = 0.0f;
    }
    Frame();
    EXPECT_EQ(space->outputTextureSource, space->effectTextureSources[0]) << "through Chromatic";
    ReadWindow();

    // 1280 x 720 drawn, 120 rows of bar above and below.
    EXPECT_EQ(image.CountLitIn(0, 0, 1279, 119), 0) << "bottom bar";
    EXPECT_EQ(image.CountLitIn(0, 840, 1279, 959), 0) << "top bar";
    EXPECT_GT(image.CountLitIn(0, 120, 1279, 839), 100000) << "the picture";

    // The picture covers 1152 x 512 pixels from (64, 224): 16 x 8 cells of 72 x 64
    // pixels, each 108 x 96 texels of the 1728 x 768 image.
    stbi_set_flip_vertically_on_load(1); // row 0 at the bottom, as read back
    int w = 0, h = 0, n = 0;
    stbi_uc* title = stbi_load("Assets/Textures/Splash/SplashScreen.png", &w, &h, &n, 4);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(w, 1728);
    ASSERT_EQ(h, 768);
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 16; ++cx)
        {
            glm::vec3 expected(0.0f);
            for (int ty = cy * 96; ty < (cy + 1) * 96; ++ty)
                for (int tx = cx * 108; tx < (cx + 1) * 108; ++tx)
                {
                    const stbi_uc* texel = title + (static_cast<std::size_t>(ty) * w + tx) * 4;
                    // Over the scene's black clear.
                    expected += glm::vec3(texel[0], texel[1], texel[2]) * (texel[3] / 255.0f);
                }
            expected /= 108.0f * 96.0f;
            const int x0 = 64 + cx * 72, y0 = 224 + cy * 64;
            const glm::vec3 shown = MeanIn(image, x0, y0, x0 + 72, y0 + 64);
            // Mipmapped sampling at 1.5 texels a pixel blurs a little.
            EXPECT_LT(glm::length(shown - expected), 6.0f)
                << "cell " << cx << ", " << cy << ": (" << shown.r << ", " << shown.g << ", " << shown.b
                << "), the image (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
        }
    stbi_image_free(title);

    // The gold of the letters lies inside the title's rows: the icon above, the
    // word, the rule below it.
    int gold = 0, goldOutside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const Rgb c(glm::u8vec3(image.At(x, y)));
            if (c.r > 150 && c.r > c.b + 60)
                ++(y >= 224 && y < 736 && x >= 64 && x < 1216 ? gold : goldOutside);
        }
    EXPECT_GT(gold, 10000);
    EXPECT_EQ(goldOutside, 0);
    const Rgb upright(glm::u8vec3(image.At(492, 439)));
    EXPECT_GT(upright.r, 200) << "the E's upright";
    EXPECT_GT(upright.r, upright.b + 60) << "the E's upright";
    const Rgb glow(glm::u8vec3(image.At(640, 489)));
    EXPECT_GT(glow.b, glow.r + 30) << "the blue glow behind the word";
}

// 640 x 360: 64 pixels to the world unit, the origin at (320, 180).

// The space's tint multiplies its whole picture on the way to the window.
TEST_F(SpaceGL, TheSpaceTintColoursItsWholePicture)
{
    Space* space = MakeSpace("MainSpace");
    AddRect(space, {-2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f)); // the left half
    const struct
    {
        glm::vec4 tint;
        Rgb shown;
    } cases[] = {
        {glm::vec4(1.0f), kWhiteRgb},
        {glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), Rgb(128)},
        {glm::vec4(1.0f, 0.5f, 0.25f, 1.0f), Rgb(255, 128, 64)},
        {glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kBlackRgb}, // the dark point of a fade
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "tint " << c.tint.r << ", " << c.tint.g << ", " << c.tint.b);
        space->tint = c.tint;
        Frame();
        ReadWindow();
        for (auto [x, y] : {std::pair{160, 180}, {10, 10}, {300, 350}})
            EXPECT_TRUE(RgbIs(image, x, y, c.shown));
        EXPECT_EQ(image.CountLitIn(322, 0, 639, 359), 0) << "the right half stays the clear black";
    }
}

// The front space is drawn last over the whole window: its targets have no alpha,
// so its transparent clear colour arrives as black and covers the spaces behind it.
TEST_F(SpaceGL, TheFrontSpaceIsCompositedOverTheSpacesBehindIt)
{
    Space* main = MakeSpace("MainSpace");
    AddRect(main, {-2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    Space* overlay = MakeSpace("Overlay");
    EXPECT_EQ(overlay->sceneView->clearColor, glm::vec4(0.0f));
    AddRect(overlay, {2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    Frame();
    EXPECT_EQ(overlay->sceneView->clearColor.a, 1.0f);
    EXPECT_EQ(main->sceneView->clearColor.a, 0.0f);

    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 480, 180, kGreenRgb));
    EXPECT_TRUE(RgbIs(image, 160, 180, kBlackRgb)) << "the overlay's clear covers the main space";
    // The main space drew its picture all the same.
    ReadView(main->effectViews[0]);
    EXPECT_EQ(main->outputTextureSource, main->effectTextureSources[0]);
    EXPECT_TRUE(RgbIs(image, 160, 180, kRedRgb));
    EXPECT_TRUE(RgbIs(image, 480, 180, kBlackRgb));

    manager->RemoveSpace("Overlay");
    Frame();
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 160, 180, kRedRgb)) << "the main space shows once the overlay is gone";
    EXPECT_TRUE(RgbIs(image, 480, 180, kBlackRgb));
}

// A sprite-sheet cell set on the default program by the last sprite drawn must
// not crop the full-target passes: the tint pass and the composite show the
// whole picture.
TEST_F(SpaceGL, TheTintPassAndTheCompositeShowTheWholePictureAfterASpriteSheet)
{
    Space* space = MakeSpace("MainSpace");
    AddRect(space, {-2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    // Drawn last (the smallest z), with the space's own program, showing cell 5 (cyan).
    GameObject* sheet =
        AddRect(space, {2.5f, 0.0f}, {1.0f, 1.0f}, glm::vec4(1.0f), 0.0f, kRenderFixtures + "Sheet4x2.hvt");
    manager->Update(0.0f);
    Sprite* sprite = sheet->GetComponent<Sprite>();
    ASSERT_NE(sprite->textureSource, nullptr);
    sprite->SetFrame(5);

    const auto expectWhole = [this](const char* after) {
        ReadWindow();
        EXPECT_TRUE(RgbIs(image, 160, 180, kRedRgb)) << after;
        EXPECT_TRUE(RgbIs(image, 480, 180, Rgb(0, 255, 255))) << after;
        EXPECT_TRUE(RgbIs(image, 600, 40, kBlackRgb)) << after;
        EXPECT_EQ(image.CountLitIn(322, 0, 639, 359), 64 * 64) << after;
    };
    Frame();
    expectWhole("the tint pass");

    // A cell left on the program right before the composite.
    ShaderSource* shader = Renderer::defaultShader;
    ASSERT_EQ(shader, space->graphicsSpace.shader);
    shader->Bind();
    shader->SetUniform("frameSize", glm::vec2(0.25f, 0.5f));
    shader->SetUniform("frameOffset", glm::vec2(0.25f, 0.0f));
    glUseProgram(0);
    manager->Composite();
    expectWhole("the composite");
}

// A new window size reaches the spaces through the window-state manager: their
// targets take the framebuffer's size, and the scene keeps its 10 world units
// across, letterboxed inside the new shape.
TEST_F(SpaceGL, AResizedWindowResizesEverySpacesTargets)
{
    WindowStateManager::GetInstance()->Init();
    Space* main = MakeSpace("MainSpace");
    Space* overlay = MakeSpace("Overlay");
    AddRect(overlay, {2.5f, 0.0f}, {1.0f, 1.0f}, glm::vec4(1.0f));
    Frame();
    ReadWindow();
    EXPECT_EQ(image.CountLitIn(0, 0, 639, 359), 64 * 64);
    EXPECT_TRUE(RgbIs(image, 480, 180, kWhiteRgb));

    window.SetSize(400, 400);
    ASSERT_TRUE(PollUntil([&] { return main->sceneView->width == 400.0f && overlay->sceneView->width == 400.0f; }));
    for (const Space* space : {main, overlay})
    {
        for (const ViewportView* view : {space->sceneView, space->effectViews[0], space->effectViews[1]})
        {
            EXPECT_EQ(view->pixelWidth, 400);
            EXPECT_EQ(view->pixelHeight, 400);
        }
        for (const Texture* texture : {space->sceneTexture, space->effectTextures[0], space->effectTextures[1]})
        {
            GLint width = 0, height = 0;
            glBindTexture(GL_TEXTURE_2D, texture->glTexture);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            glBindTexture(GL_TEXTURE_2D, 0);
            EXPECT_EQ(width, 400);
            EXPECT_EQ(height, 400);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, space->sceneView->framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // 400 x 225 drawn, 87.5 rows of bar above and below; 40 pixels to the unit.
    Frame();
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 300, 200, kWhiteRgb));
    EXPECT_NEAR(image.CountLitIn(0, 0, 399, 399), 40 * 40, 80);
    EXPECT_EQ(image.CountLitIn(270, 170, 330, 230), image.CountLitIn(0, 0, 399, 399)) << "only the one square";
    EXPECT_EQ(image.CountLitIn(0, 0, 399, 86), 0);
    EXPECT_EQ(image.CountLitIn(0, 313, 399, 399), 0);
}

// The chain ping-pongs between the effect views in list order; its output is the
// last picture written, which is what the window shows.
TEST_F(SpaceGL, ThePostEffectChainRunsTheEnabledEffectsInOrder)
{
    Space* space = MakeSpace("MainSpace");
    AddRect(space, {0.0f, 0.0f}, {10.0f, 5.625f}, glm::vec4(1.0f)); // the whole scene
    ASSERT_EQ(space->postEffects.size(), 3u);
    PostEffect& chromatic = space->postEffects[0];
    PostEffect& vignette = space->postEffects[1];
    const struct
    {
        bool chromatic, vignette;
        int output;
        bool darkCorners;
    } cases[] = {
        {false, false, -1, false}, // the scene itself: white leaves nothing to tint
        {true, false, 0, false},   // at rest Chromatic leaves an even picture as it is
        {false, true, 0, true},
        {true, true, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "chromatic " << c.chromatic << ", vignette " << c.vignette);
        chromatic.enabled = c.chromatic;
        vignette.enabled = c.vignette;
        Frame();
        EXPECT_EQ(space->outputTextureSource,
                  c.output < 0 ? space->sceneTextureSource : space->effectTextureSources[c.output]);
        ReadWindow();
        const Image shown = image;
        EXPECT_TRUE(RgbIs(shown, 320, 180, kWhiteRgb));
        const int corner = glm::u8vec4(shown.At(1, 1)).r;
        if (c.darkCorners)
            EXPECT_LT(corner, 220);
        else
            EXPECT_GT(corner, 250);
        // The window shows the output texture as it is.
        ReadView(c.output < 0 ? space->sceneView : space->effectViews[c.output]);
        for (auto [x, y] : {std::pair{1, 1}, {320, 180}, {100, 300}})
            EXPECT_TRUE(RgbIs(image, x, y, Rgb(glm::u8vec3(shown.At(x, y)))));
    }
}

// Every post-effect program with a "time" uniform gets the engine's clock at each
// update of a running space; a paused space leaves it.
TEST_F(SpaceGL, PostEffectsReadTheEnginesClockWhileTheSpaceRuns)
{
    Space* space = MakeSpace("MainSpace");
    ShaderSource* wavy = space->postEffects[2].shader;
    ASSERT_EQ(wavy->GetName(), "Wavy");
    const GLint location = glGetUniformLocation(wavy->program, "time");
    ASSERT_GE(location, 0);
    const auto time = [&] {
        GLfloat value = -1.0f;
        glGetUniformfv(wavy->program, location, &value);
        return value;
    };
    TimeSystem::GetInstance()->totalTime = 12.5;
    manager->Update(0.0f);
    EXPECT_EQ(time(), 12.5f);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);

    space->timeSpace.paused = true;
    TimeSystem::GetInstance()->totalTime = 20.0;
    manager->Update(0.0f);
    EXPECT_EQ(time(), 12.5f);
    space->timeSpace.paused = false;
    manager->Update(0.0f);
    EXPECT_EQ(time(), 20.0f);
}

// With the engine's debug flag the window shows each scene as drawn, with its
// debug outlines, without tint or post effects.
TEST_F(SpaceGL, DebugModeCompositesTheBareScenesWithTheirOutlines)
{
    Engine::GetInstance()->debug = true;
    Space* space = MakeSpace("MainSpace");
    AddRect(space, {0.0f, 0.0f}, {2.0f, 2.0f}, glm::vec4(1.0f)); // x 256 .. 383, y 116 .. 243
    space->tint = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    Frame();
    EXPECT_EQ(space->outputTextureSource, nullptr) << "the chain did not run";
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 320, 180, kWhiteRgb)) << "untinted";
    const auto outlined = [this](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (RgbIs(image, x, y, Rgb(26, 255, 26), 3))
                    return true;
        return false;
    };
    EXPECT_TRUE(outlined(255, 180, 257, 180)) << "the left edge";
    EXPECT_TRUE(outlined(320, 242, 320, 244)) << "the top edge";

    Engine::GetInstance()->debug = false;
    Frame();
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 320, 180, Rgb(128)));
    EXPECT_FALSE(outlined(255, 180, 257, 180));
}

// A space that does not render leaves its scene as it last was, and still shows it.
TEST_F(SpaceGL, ASpaceThatDoesNotRenderShowsItsLastScene)
{
    Space* space = MakeSpace("MainSpace");
    GameObject* rect = AddRect(space, {0.0f, 0.0f}, {2.0f, 2.0f}, glm::vec4(1.0f));
    Frame();
    space->graphicsSpace.renders = false;
    rect->GetComponent<Transform>()->SetTranslation({3.0f, 0.0f});
    space->tint = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    Frame();
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 320, 180, Rgb(128))) << "the old scene, through the chain";
    EXPECT_TRUE(RgbIs(image, 512, 180, kBlackRgb));
}

// A small scene through the whole pipeline (space targets, tint pass, post
// effects, composite) read back from the window: 64 pixels to the world unit,
// each shape in its own cell, sampled inside the shapes.
TEST_F(SpaceGL, ShapesModesTintsAndSheetCellsReachTheWindow)
{
    Space* space = MakeSpace("MainSpace");
    const auto add = [&](glm::vec2 at, glm::vec4 tint, Sprite::Shape shape, Renderer::RenderMode mode,
                         const std::string& texture = "") {
        Sprite* sprite = AddRect(space, at, {1.0f, 1.0f}, tint, 0.0f, texture)->GetComponent<Sprite>();
        sprite->shape = shape;
        sprite->fillMode = mode;
        return sprite;
    };
    add({-4.0f, 1.5f}, {1.0f, 0.0f, 0.0f, 1.0f}, Sprite::RECT, Renderer::FILL);
    add({-2.0f, 1.5f}, {0.0f, 1.0f, 0.0f, 1.0f}, Sprite::CIRCLE, Renderer::FILL);
    add({0.0f, 1.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, Sprite::RECT, Renderer::OUTLINE);
    add({2.0f, 1.5f}, {1.0f, 1.0f, 1.0f, 1.0f}, Sprite::RECT, Renderer::LINE);
    add({4.0f, 1.5f}, {1.0f, 0.5f, 0.0f, 1.0f}, Sprite::RECT, Renderer::FILL);
    Sprite* sheet =
        add({-4.0f, -1.5f}, glm::vec4(1.0f), Sprite::RECT, Renderer::FILL, kRenderFixtures + "Sheet4x2.hvt");
    add({-2.0f, -1.5f}, glm::vec4(1.0f), Sprite::RECT, Renderer::FILL, kRenderFixtures + "NoSuchTexture.hvt");
    manager->Update(0.0f);
    ASSERT_NE(sheet->textureSource, nullptr);
    sheet->SetFrame(5);
    Frame();
    ReadWindow();

    EXPECT_TRUE(RgbIs(image, 64, 276, kRedRgb)) << "filled rectangle";
    EXPECT_TRUE(RgbIs(image, 192, 276, kGreenRgb)) << "filled circle";
    EXPECT_TRUE(RgbIs(image, 192 - 28, 276 + 28, kBlackRgb)) << "outside the circle, inside its box";
    EXPECT_TRUE(RgbIs(image, 320, 276, kBlackRgb)) << "an outline is hollow";
    EXPECT_GT(image.CountLitIn(320 - 34, 276 - 34, 320 + 34, 276 + 34), 100) << "the outline's four edges";
    EXPECT_TRUE(RgbIs(image, 448, 276, kBlackRgb)) << "a line strip is hollow";
    EXPECT_GT(image.CountLitIn(448 - 34, 276 - 34, 448 + 34, 276 + 34), 60) << "the line strip's edges";
    EXPECT_TRUE(RgbIs(image, 576, 276, Rgb(255, 128, 0))) << "tinted white";
    EXPECT_TRUE(RgbIs(image, 64, 84, Rgb(0, 255, 255))) << "cell 5 of the 4 x 2 sheet";
    EXPECT_TRUE(RgbIs(image, 192, 84, kWhiteRgb)) << "a missing texture draws the white default";
    EXPECT_TRUE(RgbIs(image, 448, 84, kBlackRgb)) << "the clear colour between the shapes";
}

// 96 pixels to the world unit.
class BattlefieldGL : public SpaceGL
{
protected:
    BattlefieldGL()
    {
        windowWidth = 960;
        windowHeight = 540;
    }

    // The mean colour of a node's frame at the window: bands just inside its left
    // and right edges.
    glm::vec3 FrameColour(glm::vec2 centre) const
    {
        const auto column = [this](float x) { return static_cast<int>(windowWidth / 2 + x * 96.0f); };
        const auto row = [this](float y) { return static_cast<int>(windowHeight / 2 + y * 96.0f); };
        const int left = column(centre.x - 0.4f);
        const int right = column(centre.x + 0.4f);
        glm::vec3 sum(0.0f);
        int count = 0;
        for (int y = row(centre.y - 0.55f) + 12; y < row(centre.y + 0.55f) - 12; ++y)
            for (const int x : {left + 2, left + 3, left + 4, right - 5, right - 4, right - 3})
            {
                sum += glm::vec3(glm::u8vec3(image.At(x, y)));
                ++count;
            }
        return sum / static_cast<float>(count);
    }
};

// The battlefield grid as the player sees it: the game's own node archetype drawn
// through the main space onto the window, every node where the grid puts it, in
// its tint.
TEST_F(BattlefieldGL, EveryNodeIsDrawnWhereTheGridPutsItInItsTint)
{
    RegisterGameComponents();
    Archetypes::GetInstance()->listFile.ParseFile();
    Space* space = MakeSpace("MainSpace");
    auto* object = new GameObject("Battlefield");
    auto* field = new Battlefield();
    object->AddComponent(field);
    space->AddObject(object);
    Frame();
    ASSERT_EQ(field->playerNodes.size(), 3u);
    field->GetNodeObject(1, 2, true)->GetComponent<UnitNode>()->Desolate();
    field->GetNodeObject(0, 0, false)->GetComponent<UnitNode>()->sprite->tint = UnitNode::kValidTint;
    Frame();
    ReadWindow();

    for (const bool player : {true, false})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                const glm::vec3 colour = FrameColour(field->NodePosition(r, c, player));
                const std::string where = (player ? "player (" : "enemy (") + std::to_string(r) + ", " +
                                          std::to_string(c) + ") " + std::to_string(colour.r) + " " +
                                          std::to_string(colour.g) + " " + std::to_string(colour.b);
                if (player && r == 1 && c == 2)
                {
                    EXPECT_GT(colour.r, 3.0f * colour.g) << where << " magenta";
                    EXPECT_GT(colour.b, 3.0f * colour.g) << where << " magenta";
                }
                else if (!player && r == 0 && c == 0)
                {
                    EXPECT_GT(colour.g, 3.0f * colour.r) << where << " green";
                    EXPECT_GT(colour.g, 3.0f * colour.b) << where << " green";
                }
                else
                {
                    // White, bright on the black clear (the post effect fringes the top row a little).
                    EXPECT_GT(glm::min(colour.r, glm::min(colour.g, colour.b)), 80.0f) << where << " white";
                }
            }
    // Nothing is drawn across the centre line between the two sides.
    EXPECT_EQ(image.CountLitIn(windowWidth / 2 - 4, 0, windowWidth / 2 + 4, windowHeight - 1), 0);
    Archetypes::GetInstance()->Shutdown();
}

// The batched path against one draw per sprite: overlapping, rotated, tinted
// and translucent sprites at several depths (equal ones too), of three
// pictures and sheet cells, with circles, an outline and invisible ones
// between them. Both give the same pixels, in the scene and on the window,
// and the batched one reaches the driver in far fewer draws.
TEST_F(SpaceGL, BatchedDrawsGiveTheSamePixelsAsOneDrawPerSprite)
{
    Space* space = MakeSpace("MainSpace");
    const char* textures[] = {"", "Tests/Render/Fixtures/Checker.hvt", "Tests/Render/Fixtures/Sheet4x2.hvt"};
    constexpr int kSprites = 300;
    for (int i = 0; i < kSprites; ++i)
    {
        const glm::vec2 at(-4.6f + 9.2f * static_cast<float>((i * 37) % 101) / 100.0f,
                           -2.5f + 5.0f * static_cast<float>((i * 53) % 97) / 96.0f);
        const glm::vec2 size(0.3f + 0.05f * static_cast<float>(i % 11), 0.3f + 0.04f * static_cast<float>(i % 7));
        const float z = static_cast<float>(i % 5) - 2.0f;
        // Runs of one picture at each depth, broken now and then by another.
        const int texture = (i % 5 + i / 100 + (i % 17 == 0 ? 1 : 0)) % 3;
        GameObject* object = AddRect(space, at, size, glm::vec4(1.0f), z, textures[texture]);
        object->GetComponent<Transform>()->SetRotation(0.37f * static_cast<float>(i));
        auto* sprite = object->GetComponent<Sprite>();
        sprite->tint = glm::vec4(0.3f + 0.7f * static_cast<float>(i % 3) / 2.0f, static_cast<float>(i % 4) / 3.0f,
                                 1.0f - static_cast<float>(i % 5) / 4.0f, i % 6 == 0 ? 0.5f : 1.0f);
        if (i % 23 == 0)
            sprite->tint.a = 0.0f;
        if (i % 29 == 0)
            sprite->shape = Sprite::CIRCLE;
        if (i % 31 == 0)
            sprite->fillMode = Renderer::OUTLINE;
        if (texture == 2)
            sprite->currentFrame = static_cast<unsigned>(i % 8);
    }

    const BothWays both = FrameBothWays(space);
    EXPECT_GT(both.scene[0].CountLit(), 100000);
    ExpectTheSamePixelsInFewerDraws(both);
}

// A mesh rewritten in the middle of a scene pass: the draw queued before the
// rewrite keeps the old shape, the one after it shows the new.
TEST_F(SpaceGL, AMeshUpdatedBetweenTwoDrawsOfOnePassShowsBothShapes)
{
    Space* space = MakeSpace("MainSpace");
    Frame(); // the space's shader and texture become the renderer's defaults
    const auto square = [](float left) {
        const glm::vec4 white(1.0f);
        return std::vector<Vertex>{{white, {left + 2.0f, 1.0f, 0.0f}, {1.0f, 1.0f}},
                                   {white, {left + 2.0f, -1.0f, 0.0f}, {1.0f, 0.0f}},
                                   {white, {left, -1.0f, 0.0f}, {0.0f, 0.0f}},
                                   {white, {left, 1.0f, 0.0f}, {0.0f, 1.0f}}};
    };
    Mesh mesh(square(-4.0f), {1, 2, 3, 3, 0, 1});
    Renderer::SetView(space->sceneView);
    Renderer::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Renderer::BeginBatch();
    Renderer::DrawMesh(&mesh, Renderer::FILL, glm::mat4(1.0f), nullptr, nullptr, glm::vec4(1.0f), Renderer::BIND_ALL);
    mesh.vertices = square(2.0f);
    mesh.Update();
    Renderer::DrawMesh(&mesh, Renderer::FILL, glm::mat4(1.0f), nullptr, nullptr, glm::vec4(1.0f), Renderer::BIND_ALL);
    Renderer::EndBatch();
    ReadView(space->sceneView);
    EXPECT_TRUE(RgbIs(image, 128, 180, kWhiteRgb)) << "the shape before the update";
    EXPECT_TRUE(RgbIs(image, 512, 180, kWhiteRgb)) << "the shape after it";
    EXPECT_TRUE(RgbIs(image, 320, 180, kBlackRgb));
}

// A picture that only a removed space showed gives its GL texture back; one
// another space still shows keeps it. Shown again, the picture comes back and
// draws exactly as it did.
TEST_F(SpaceGL, APictureNoSpaceShowsAnyMoreGivesBackItsTextureAndComesBackTheSame)
{
    const std::string only = "Assets/Textures/Battle/Backdrop.png.meta";
    const std::string shared = "Assets/Textures/Battlefield/UnitNode.png.meta";
    Space* main = MakeSpace("MainSpace");
    AddRect(main, {2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f), 0.0f, shared);
    Space* overlay = MakeSpace("Overlay");
    AddRect(overlay, {-2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f), 0.0f, only);
    AddRect(overlay, {2.5f, 0.0f}, {2.0f, 2.0f}, glm::vec4(1.0f), 0.0f, shared);
    Frame();
    const Image before = ReadWindow();
    ASSERT_GT(before.CountLit(), 0);
    Texture* onlyTexture = ResourceManager::GetInstance()->Get<TextureSource>(only)->diffuse;
    Texture* sharedTexture = ResourceManager::GetInstance()->Get<TextureSource>(shared)->diffuse;
    ASSERT_NE(onlyTexture->glTexture, 0u);

    manager->RemoveSpace("Overlay");
    Frame();
    EXPECT_TRUE(onlyTexture->Evicted());
    EXPECT_EQ(onlyTexture->glTexture, 0u);
    EXPECT_FALSE(sharedTexture->Evicted()) << "the main space still shows it";
    EXPECT_NE(sharedTexture->glTexture, 0u);

    overlay = MakeSpace("Overlay");
    AddRect(overlay, {-2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f), 0.0f, only);
    AddRect(overlay, {2.5f, 0.0f}, {2.0f, 2.0f}, glm::vec4(1.0f), 0.0f, shared);
    Frame();
    EXPECT_FALSE(onlyTexture->Evicted());
    EXPECT_NE(onlyTexture->glTexture, 0u);
    EXPECT_EQ(ReadWindow().CountDiffering(before), 0);
}

// A prototype is never drawn, so the picture its sprite names is not uploaded
// while it is built; a copy drawn on screen uploads it, and shows what a sprite
// of the same file loaded at once shows (the backslashed path is its own entry).
TEST_F(SpaceGL, APrototypesPictureIsUploadedOnlyWhenACopyIsDrawn)
{
    const std::string path = "Assets/Textures/Battle/Backdrop.png.meta";
    Archetypes::GetInstance()->Deserialize(ParseJson(R"({"Archetypes": {"Backdrop": {"Components": {
        "Transform": {"translation": [0.0, 0.0], "scale": [10.0, 5.625], "rotation": 0.0, "zPos": 0.0},
        "Sprite": {"textureDir": ")" + path + R"("}}}}})"));
    const GameObject* prototype = Archetypes::GetArchetype("Backdrop");
    Texture* texture = prototype->GetComponent<Sprite>()->textureSource->diffuse;
    EXPECT_EQ(texture->glTexture, 0u);
    EXPECT_TRUE(texture->Evicted());
    EXPECT_EQ(texture->width, 960);
    EXPECT_EQ(texture->height, 540);

    Space* space = MakeSpace("MainSpace");
    GameObject* copy = new GameObject(*prototype);
    space->AddObject(copy);
    Frame();
    EXPECT_NE(texture->glTexture, 0u);
    const Image fromCopy = ReadWindow();
    EXPECT_GT(fromCopy.CountLit(), 320 * 180);

    copy->Destroy();
    AddRect(space, {0.0f, 0.0f}, {10.0f, 5.625f}, glm::vec4(1.0f), 0.0f, "Assets\\Textures\\Battle\\Backdrop.png.meta");
    Frame();
    EXPECT_EQ(ReadWindow().CountDiffering(fromCopy), 0);
    Archetypes::GetInstance()->Shutdown();
}

// A space holds no target storage before its first draw. Paused behind a space
// that covers the window (a loading or pause screen), it draws nothing and
// gives its targets back; running, it does the same while the cover is queued
// to go at the next update. Once in front again it shows exactly as before.
TEST_F(SpaceGL, ASpaceNothingShowsHoldsNoTargetsAndShowsAsBeforeOnceInFront)
{
    Space* main = MakeSpace("MainSpace");
    AddRect(main, {-2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    const auto holdsTargets = [](const Space* space) {
        return space->sceneView->framebuffer != 0 || space->sceneTexture->glTexture != 0 ||
               space->effectTextures[0]->glTexture != 0 || space->effectTextures[1]->glTexture != 0;
    };
    EXPECT_FALSE(holdsTargets(main)) << "not drawn yet";
    Frame();
    ASSERT_TRUE(holdsTargets(main));
    const Image before = ReadWindow();
    ASSERT_TRUE(RgbIs(before, 160, 180, kRedRgb));

    main->timeSpace.paused = true;
    Space* overlay = MakeSpace("Overlay");
    AddRect(overlay, {2.5f, 0.0f}, {5.0f, 5.625f}, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    Frame();
    EXPECT_FALSE(holdsTargets(main)) << "paused behind the overlay";
    EXPECT_TRUE(holdsTargets(overlay));
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 480, 180, kGreenRgb));
    EXPECT_TRUE(RgbIs(image, 160, 180, kBlackRgb));

    main->timeSpace.paused = false;
    manager->RemoveSpace("Overlay");
    manager->Draw();
    EXPECT_FALSE(holdsTargets(main)) << "running, behind an overlay that goes at the next update";
    ReadWindow();
    EXPECT_TRUE(RgbIs(image, 480, 180, kGreenRgb)) << "the overlay shows to the last";

    Frame();
    EXPECT_TRUE(holdsTargets(main));
    EXPECT_EQ(ReadWindow().CountDiffering(before), 0);
}
