-- LÖVE drawing the field of BenchSpaceDraw (Bench/SpaceDraw.cpp): 2000 rotated,
-- tinted 64-pixel sprites of one image at 1920 x 1080. Prints the average
-- frame, its present included, as "frame_ms <milliseconds>" and quits.
--
--   love Bench/love

local sprites = 2000
local warmup, measured = 30, 300
local image
local field = {}

function love.load()
    local data = love.image.newImageData(64, 64)
    data:mapPixel(function(x, y)
        local d = math.sqrt((x - 31.5) ^ 2 + (y - 31.5) ^ 2)
        local alpha = math.min(math.max(32 - d, 0), 1)
        return 1, (255 - 2 * y) / 255, (128 + x) / 255, alpha
    end)
    image = love.graphics.newImage(data)
    for i = 0, sprites - 1 do
        field[#field + 1] = {
            x = 32 + (i * 7919) % 1856,
            y = 32 + (i * 104729) % 1016,
            rotation = 0.37 * i,
            r = 0.4 + 0.15 * (i % 5),
            g = 0.4 + 0.3 * (i % 3),
            b = 0.4 + 0.1 * (i % 7),
        }
    end
end

function love.draw()
    for _, s in ipairs(field) do
        love.graphics.setColor(s.r, s.g, s.b, 1)
        love.graphics.draw(image, s.x, s.y, s.rotation, 1, 1, 32, 32)
    end
end

function love.run()
    love.load()
    local frames, started = 0, 0
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then
                return 0
            end
        end
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.draw()
        love.graphics.present()
        frames = frames + 1
        if frames == warmup then
            started = love.timer.getTime()
        elseif frames == warmup + measured then
            print(string.format("frame_ms %.3f", (love.timer.getTime() - started) * 1000 / measured))
            return 0
        end
    end
end
