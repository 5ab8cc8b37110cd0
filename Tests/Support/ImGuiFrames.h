/*
 * Runs ImGui code without a window or renderer, placing each draw callback inside one window of a
 * complete frame.
 */
#pragma once

#include <functional>
#include <imgui.h>

namespace Halvern::Testing
{

// A headless ImGui context: frames are built and rendered to draw lists only.
struct ImGuiFrames
{
    ImGuiFrames()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 600);
        // Keeps ImGui from writing its settings file.
        io.IniFilename = nullptr;
        unsigned char* pixels;
        int width, height;
        // Builds the font atlas, which NewFrame needs and no renderer backend requests here; the
        // pixels are unused.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ImGuiFrames(const ImGuiFrames&) = delete;
    ImGuiFrames& operator=(const ImGuiFrames&) = delete;
    ~ImGuiFrames() { ImGui::DestroyContext(); }

    void Frame(const std::function<void()>& draw)
    {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::Begin("Inspector");
        draw();
        ImGui::End();
        ImGui::Render();
    }
};

} // namespace Halvern::Testing
