/*
 * Checks shader loading and uniform setting against what GL itself reports. Each test loads
 * fixture shaders through the resource manager, then queries the program, its uniforms or the
 * captured log instead of drawing anything. The failure cases also probe GL object names to see
 * that a failed load left no shader or program alive. All of it relies on the context that the
 * RenderGL fixture sets up.
 */
#include "Capture.h"
#include "DataFiles.h"
#include "RenderGL.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>

using namespace Halvern;
using namespace Halvern::Testing;

namespace
{
ShaderSource* GetShader(const std::string& name)
{
    return ResourceManager::GetInstance()->Get<ShaderSource>(kRenderFixtures + name);
}

// Shader and program names come from one pool: none of the next few may be left alive.
class NamesLeftBehind
{
public:
    // Creates and deletes a shader just to learn which name GL hands out next, so this must be
    // constructed right before the load under test. The probe expects new names to follow closely:
    // if first is 12, Count looks at 12 to 19.
    NamesLeftBehind()
    {
        first = glCreateShader(GL_VERTEX_SHADER);
        glDeleteShader(first);
    }
    int Count() const
    {
        int alive = 0;
        for (GLuint name = first; name < first + 8; ++name)
            alive += (glIsShader(name) || glIsProgram(name)) ? 1 : 0;
        return alive;
    }

private:
    GLuint first = 0;
};
} // namespace

TEST_F(RenderGL, ShaderCompilesLinksAndRebuilds)
{
    // Capturing starts before the load, because the message looked for below is logged during it.
    LogCapture capture(1);
    ShaderSource* uniforms = GetShader("Uniforms.hvs");
    ASSERT_NE(uniforms->program, 0u);
    EXPECT_TRUE(glIsProgram(uniforms->program));
    EXPECT_NE(capture.Text().find("Finished compiling and linking the program."), std::string::npos);
    // Starts at -1 so that a query that writes nothing cannot pass for the expected 0.
    GLint shadersAttached = -1;
    glGetProgramiv(uniforms->program, GL_ATTACHED_SHADERS, &shadersAttached);
    EXPECT_EQ(shadersAttached, 0) << "the stage objects are gone once linked";

    // Current while it is rebuilt, so the old program outlives its deletion and keeps its name.
    const GLuint old = uniforms->program;
    uniforms->Bind();
    uniforms->Load();
    EXPECT_NE(uniforms->program, old);
    EXPECT_TRUE(glIsProgram(uniforms->program));
    GLint deleted = GL_FALSE;
    glGetProgramiv(old, GL_DELETE_STATUS, &deleted);
    EXPECT_EQ(deleted, GL_TRUE);
    // GL only flags a program for deletion while it is current. Unbinding it ends its last use, so
    // the name stops being valid here and not earlier.
    glUseProgram(0);
    EXPECT_FALSE(glIsProgram(old));
}

// Names given from one buffer that is written over between the calls reach
// the uniform each names, not the one that buffer named before.
TEST_F(RenderGL, AUniformNameIsReadEachTimeNotRememberedByItsAddress)
{
    ShaderSource* uniforms = GetShader("Uniforms.hvs");
    uniforms->Bind();
    // Every name written here shares one address. A location remembered by that address would send
    // the vec4 meant for tint to level, and the later values astray too.
    char name[16] = "level";
    uniforms->SetUniform(name, 0.25f);
    std::strcpy(name, "tint");
    uniforms->SetUniform(name, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    std::strcpy(name, "level");
    uniforms->SetUniform(name, 0.75f);
    std::strcpy(name, "pair");
    uniforms->SetUniform(name, glm::vec2(1.5f, -2.0f));
    // The same uniform named from a different address must still be found; its 0.5 replaces the
    // 0.4 set through the buffer.
    uniforms->SetUniform("tint", glm::vec4(0.5f));
    GLfloat level = 0.0f;
    glGetUniformfv(uniforms->program, glGetUniformLocation(uniforms->program, "level"), &level);
    EXPECT_EQ(level, 0.75f);
    GLfloat values[4] = {};
    glGetUniformfv(uniforms->program, glGetUniformLocation(uniforms->program, "pair"), values);
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], -2.0f);
    glGetUniformfv(uniforms->program, glGetUniformLocation(uniforms->program, "tint"), values);
    EXPECT_EQ(values[3], 0.5f);
}

TEST_F(RenderGL, BadStagesFailWithoutLeavingGLObjects)
{
    const struct
    {
        const char* file;
        std::string thrown;
        std::string logged;
    } cases[] = {
        {"BadCompile.hvs", "Failed to compile shader",
         "Failed to compile the shader (" + kRenderFixtures + "Broken.frag): \""},
        {"BadLink.hvs", "Failed to link shader", "Failed to link the program: \""},
        {"InvalidStage.hvs", "Invalid shader type", "Failed to find the shader type for"},
    };
    for (const auto& c : cases)
    {
        // A fresh probe for each case, taken before the load, so that its range starts at the
        // names this load would use.
        NamesLeftBehind names;
        LogCapture capture(1);
        EXPECT_EQ(ThrownText([&] { GetShader(c.file); }), c.thrown) << c.file;
        const std::string log = capture.Text();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.file << "\n" << log;
        // Only compiling and linking produce a GL info log; an unknown stage type has none to
        // print.
        if (c.thrown != "Invalid shader type")
        {
            EXPECT_NE(log.find("\n[ERROR]: "), std::string::npos) << "the GL log goes to the console";
        }
        EXPECT_EQ(names.Count(), 0) << c.file;
        // Asking again must throw again, which shows that the failed load was not kept as a usable
        // resource. It comes after the count, so the count covers the first attempt alone.
        EXPECT_EQ(ThrownText([&] { GetShader(c.file); }), c.thrown) << "not handed out as if it had loaded";
    }
}

TEST_F(RenderGL, UniformsAreSetByNameAndMissingOnesSkipped)
{
    ShaderSource* uniforms = GetShader("Uniforms.hvs");
    uniforms->Bind();
    // Sixteen different values, so that a swapped row or column cannot go unnoticed.
    const glm::mat4 transform =
        glm::mat4(glm::vec4(1, 2, 3, 4), glm::vec4(5, 6, 7, 8), glm::vec4(9, 10, 11, 12), glm::vec4(13, 14, 15, 16));
    // Starts after the load, so the text covers only the uniform calls; the two for a missing name
    // must add nothing to it.
    LogCapture capture(0);
    uniforms->SetUniform("level", 0.25f);
    uniforms->SetUniform("index", 7);
    uniforms->SetUniform("pair", glm::vec2(1.5f, -2.0f));
    uniforms->SetUniform("triple", glm::vec3(3.0f, 4.0f, 5.0f));
    uniforms->SetUniform("tint", glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    uniforms->SetUniform("transform", transform);
    uniforms->SetUniform("missing", 1.0f);
    uniforms->SetUniform("missing", glm::mat4(2.0f));
    EXPECT_EQ(capture.Text(), "");

    // The buffer has room for a whole mat4, the largest uniform read, and is then cut to the count
    // asked for, so the vectors compare equal in size as well as in values.
    auto floats = [&](const char* name, int count) {
        std::vector<GLfloat> values(16, 0.0f);
        glGetUniformfv(uniforms->program, glGetUniformLocation(uniforms->program, name), values.data());
        values.resize(count);
        return values;
    };
    EXPECT_EQ(floats("level", 1), (std::vector<GLfloat>{0.25f}));
    GLint index = 0;
    glGetUniformiv(uniforms->program, glGetUniformLocation(uniforms->program, "index"), &index);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(floats("pair", 2), (std::vector<GLfloat>{1.5f, -2.0f}));
    EXPECT_EQ(floats("triple", 3), (std::vector<GLfloat>{3.0f, 4.0f, 5.0f}));
    EXPECT_EQ(floats("tint", 4), (std::vector<GLfloat>{0.1f, 0.2f, 0.3f, 0.4f}));
    // glm stores columns one after another, so this reads 1, 2, 3, 4 and on to 16; a transposed
    // upload would begin 1, 5, 9, 13.
    const std::vector<GLfloat> columns(glm::value_ptr(transform), glm::value_ptr(transform) + 16);
    EXPECT_EQ(floats("transform", 16), columns) << "column-major, not transposed";
}
