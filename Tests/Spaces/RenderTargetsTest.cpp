#include "SpaceFixture.h"

#include "Capture.h"

#include "Engine.h"
#include "Renderer.h"
#include "ShaderSource.h"
#include "Texture.h"
#include "TextureSource.h"
#include "ViewportView.h"

#include <stdexcept>

using namespace Halvern;
using namespace Halvern::Testing;

// Without OpenGL a space still builds its targets on the CPU side: the views, their
// textures and sources, and the post-effect chain with its shaders' texts.
TEST_F(SpaceTest, LoadBuildsTheTargetsAndThePostEffectChain)
{
    Space* space = CreateSpace("MainSpace");
    EXPECT_TRUE(space->sceneView->fixedAspect);
    EXPECT_FLOAT_EQ(space->sceneView->aspectRatio, 1.7777778f);
    EXPECT_EQ(space->sceneView->clearColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    const ViewportView* views[] = {space->sceneView, space->effectViews[0], space->effectViews[1]};
    const Texture* textures[] = {space->sceneTexture, space->effectTextures[0], space->effectTextures[1]};
    const TextureSource* sources[] = {space->sceneTextureSource, space->effectTextureSources[0],
                                      space->effectTextureSources[1]};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(textures[i], nullptr);
        EXPECT_EQ(textures[i]->width, 1920);
        EXPECT_EQ(textures[i]->height, 1080);
        EXPECT_EQ(textures[i]->channels, 3);
        EXPECT_EQ(textures[i]->filter, Texture::NONE);
        EXPECT_EQ(textures[i]->wrap, Texture::CLAMP);
        EXPECT_TRUE(textures[i]->pixels.empty());
        EXPECT_EQ(textures[i]->GetPath(), "");
        ASSERT_NE(sources[i], nullptr);
        EXPECT_EQ(sources[i]->diffuse, textures[i]);
        EXPECT_FALSE(sources[i]->ownsTextures);
        EXPECT_EQ(views[i]->attachedTextures, std::vector<Texture*>{const_cast<Texture*>(textures[i])});
        EXPECT_EQ(views[i]->framebuffer, 0u) << "no GL objects without OpenGL";
    }
    for (const ViewportView* view : {space->effectViews[0], space->effectViews[1]})
    {
        EXPECT_FALSE(view->fixedAspect);
        EXPECT_EQ(view->clearColor, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    }
    EXPECT_EQ(space->outputTextureSource, nullptr);

    ASSERT_EQ(space->postEffects.size(), 3u);
    const struct
    {
        const char* path;
        const char* name;
        bool enabled;
    } effects[] = {{"Assets//Shaders//Chromatic.hvs", "Chromatic", true},
                   {"Assets//Shaders//Vignette.hvs", "Vignette", false},
                   {"Assets//Shaders//Wavy.hvs", "Wavy", false}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const PostEffect& effect = space->postEffects[i];
        ASSERT_NE(effect.shader, nullptr);
        EXPECT_EQ(effect.shader->GetPath(), effects[i].path);
        EXPECT_EQ(effect.shader->GetName(), effects[i].name);
        EXPECT_EQ(effect.enabled, effects[i].enabled);
        EXPECT_EQ(effect.shader->sources.size(), 2u) << "both stages read";
    }
    // One shader per path, shared by every space.
    EXPECT_EQ(CreateSpace("Overlay")->postEffects[0].shader, space->postEffects[0].shader);
}

TEST_F(SpaceTest, ASuspendedSpaceStartsWithoutChromatic)
{
    Space space("Suspended", TimeSpace(), GraphicsSpace());
    space.suspended = true;
    space.Load();
    EXPECT_FALSE(space.postEffects[0].enabled);
    space.Unload();
}

TEST_F(SpaceTest, UnloadFreesTheTargetsAndKeepsTheChain)
{
    Space* space = CreateSpace("MainSpace");
    space->RunPostEffects();
    Renderer::SetView(space->effectViews[0]);
    space->Unload();
    EXPECT_EQ(space->sceneView, nullptr);
    EXPECT_EQ(space->sceneTexture, nullptr);
    EXPECT_EQ(space->sceneTextureSource, nullptr);
    EXPECT_EQ(space->outputTextureSource, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(space->effectViews[i], nullptr);
        EXPECT_EQ(space->effectTextures[i], nullptr);
        EXPECT_EQ(space->effectTextureSources[i], nullptr);
    }
    EXPECT_EQ(Renderer::currentView, nullptr) << "no drawing into a view that is gone";
    EXPECT_EQ(space->postEffects.size(), 3u);
    // Drawing an unloaded space runs no chain.
    space->Draw();
    EXPECT_EQ(space->outputTextureSource, nullptr);
}

// The chain writes the tinted scene into effect view 1, then each enabled effect
// into the other view in turn; the output is the last one written.
TEST_F(SpaceTest, TheChainsOutputIsTheLastPictureWritten)
{
    Space* space = CreateSpace("MainSpace");
    const struct
    {
        bool chromatic, vignette, wavy;
        int output;
    } cases[] = {
        {true, false, false, 0}, {false, false, false, 1}, {true, true, false, 1},
        {false, true, false, 0}, {true, true, true, 0},    {false, false, true, 0},
    };
    for (const auto& c : cases)
    {
        space->postEffects[0].enabled = c.chromatic;
        space->postEffects[1].enabled = c.vignette;
        space->postEffects[2].enabled = c.wavy;
        space->outputTextureSource = nullptr;
        manager->Draw();
        EXPECT_EQ(space->outputTextureSource, space->effectTextureSources[c.output])
            << c.chromatic << c.vignette << c.wavy;
    }

    // In debug mode the composite takes the bare scenes: no chain.
    Engine::GetInstance()->debug = true;
    space->outputTextureSource = nullptr;
    manager->Draw();
    manager->DebugDraw();
    Engine::GetInstance()->debug = false;
    EXPECT_EQ(space->outputTextureSource, nullptr);
}

// The graphics settings' shader and texture source are fetched at the first draw;
// the texture becomes the renderer's default at once, the shader only once it has
// a program.
TEST_F(SpaceTest, DrawingFetchesTheGraphicsDefaults)
{
    Space* space = CreateSpace("MainSpace");
    EXPECT_EQ(space->graphicsSpace.shader, nullptr);
    space->Draw();
    ASSERT_NE(space->graphicsSpace.shader, nullptr);
    ASSERT_NE(space->graphicsSpace.textureSource, nullptr);
    EXPECT_EQ(space->graphicsSpace.shader->GetPath(), "Assets/Shaders/Default.hvs");
    EXPECT_EQ(space->graphicsSpace.textureSource->GetPath(), "Assets/Textures/White.hvt");
    EXPECT_EQ(Renderer::defaultTextureSource, space->graphicsSpace.textureSource);
    EXPECT_EQ(Renderer::defaultShader, nullptr) << "no program without OpenGL";
}

// A space whose post-effect shaders cannot be had is not made: the failure goes
// on to the engine loop.
TEST_F(SpaceTest, AMissingPostEffectShaderFailsTheSpacesCreation)
{
    std::filesystem::current_path("Assets/GameStates");
    LogCapture log(Logger::ERROR);
    try
    {
        CreateSpace("MainSpace");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Failed to open \"Assets//Shaders//Chromatic.hvs\".");
    }
}
