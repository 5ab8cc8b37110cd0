-- The window of BenchSpaceDraw's field: 1920 x 1080, no vsync, no sound.
function love.conf(t)
    t.window.title = "Field"
    t.window.width = 1920
    t.window.height = 1080
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
