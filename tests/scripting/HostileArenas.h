#pragma once

// Arenas within every limit of the loader whose scripts ask the game for
// work the script's own time does not show: for the script tests and the
// script benchmarks.

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace hostilearenas {

inline std::string num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

inline std::string at(double x, double y) { return "\"x\":" + num(x) + ",\"y\":" + num(y); }

// An open block of 600 by 800 named "gate" over 600 small blocks and 100
// movable objects (it lets them through while open), a long wall outline
// around them all, and a thin bar across the gate's box, made last. Each
// time the gate's filter changes, the next physics step looks again for
// every body in its box. The player starts outside the box, where little
// is drawn.
inline std::string gateDocument()
{
    std::vector<std::string> objects;
    objects.push_back("{\"type\":\"STATIC\",\"name\":\"gate\"," + at(0, 0) +
                      ",\"shape\":\"rectangle\",\"width\":600,\"height\":800,\"isVisible\":true,\"isEnabled\":false}");
    for (int i = 0; i < 600; ++i) {
        const double x = -290.0 + 20.0 * (i % 30), y = -390.0 + 40.0 * (i / 30);
        objects.push_back("{\"type\":\"STATIC\"," + at(x, y) + ",\"shape\":\"hex\",\"radius\":8}");
    }
    // As many debris as an arena may have, and movable blocks for the rest.
    for (int i = 0; i < 100; ++i) {
        const double x = -270.0 + 60.0 * (i % 10), y = -370.0 + 80.0 * (i / 10);
        if (i < 60)
            objects.push_back("{\"type\":\"DEBRIS\"," + at(x, y) + ",\"radius\":3}");
        else
            objects.push_back("{\"type\":\"STATIC\"," + at(x, y) + ",\"shape\":\"hex\",\"radius\":3,\"isDynamic\":true}");
    }
    objects.push_back("{\"type\":\"STATIC\",\"name\":\"bar\"," + at(0, 0) +
                      ",\"shape\":\"rectangle\",\"width\":600,\"height\":4,\"isVisible\":true,\"isEnabled\":true}");
    // A zigzag wall all round, of 1,500 corners.
    std::string wall;
    const int corners = 1500;
    for (int k = 0; k < corners; ++k) {
        const double a = 2.0 * M_PI * k / corners, r = (k % 2 ? 700.0 : 690.0);
        wall += (k ? "," : "") + std::string("{") + at(r * std::cos(a), r * std::sin(a)) + "}";
    }
    std::string document = "{\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":\"FIT_HEIGHT\"},"
                           "\"startX\":0,\"startY\":600,\"objects\":[";
    for (size_t i = 0; i < objects.size(); ++i)
        document += (i ? "," : "") + objects[i];
    return document + "],\"polylines\":[{\"close\":true,\"thickness\":1,\"points\":[" + wall + "]}]}";
}

// Closes the gate and opens it again as often as the budget lets it, every
// frame (975 times: each call of the game's work costs 5,000 units of the
// 10,000,000 a frame has).
inline const char* kGateSwitcher = R"(
local gate
function init()
  ObjectManager.addSpawnListener(function(id, name) if name == 'gate' then gate = id end end)
end
function update()
  if gate == nil then return end
  for i = 1, 975 do
    Object.enable(gate, true)
    Object.enable(gate, false)
  end
  switched = (switched or 0) + 1
end
)";

// Blocks of 600 by 800 named "block" heaped up at the centre, made open,
// that say `radius` (the body is built from their width and height when it
// is not positive), and the microbe outside them; `more` holds further
// entries, each beginning with a comma.
inline std::string heapDocument(int blocks, const std::string& radius, const std::string& more = "")
{
    std::string objects;
    for (int i = 0; i < blocks; ++i)
        objects += std::string(i ? "," : "") + "{\"type\":\"STATIC\",\"name\":\"block\"," + at(0, 0) +
                   ",\"shape\":\"rectangle\",\"radius\":" + radius +
                   ",\"width\":600,\"height\":800,\"isVisible\":true,\"isEnabled\":false}";
    return "{\"cameraParams\":{\"viewWidth\":60,\"viewHeight\":60,\"viewFitPolicy\":\"FIT_HEIGHT\"},"
           "\"startX\":0,\"startY\":600,\"objects\":[" +
           objects + more + "]}";
}

// Shuts the heap's blocks once `go` is set: all in one frame ("once"), in
// one frame and opens them in the next, over and over ("toggle"), or one
// block a frame ("onebyone"). Counts the frames it switched in.
inline std::string blockSwitcher(const std::string& mode)
{
    return R"(
local blocks = {}
local frame = 0
switched = 0
function init()
  ObjectManager.addSpawnListener(function(id, name) if name == 'block' then blocks[#blocks + 1] = id end end)
end
function update()
  if not go then return end
  frame = frame + 1
  if ')" + mode + R"(' == 'onebyone' then
    if blocks[frame] then Object.enable(blocks[frame], true); switched = switched + 1 end
    return
  end
  if ')" + mode + R"(' == 'once' and frame > 1 then return end
  for i = 1, #blocks do Object.enable(blocks[i], frame % 2 == 1) end
  switched = switched + 1
end
)";
}


// ---- walls through one spot ----

// Walls whose edges meet at one spot, the player there: "star", an
// internal outline of 1,500 points alternating between antipodes of a
// circle of radius 8.5 (every edge through the centre); "pin", the same of
// 200 points, the largest the limits let be; "cage", 1,500 points retracing
// a square around the player; "thick", two open walls of thickness 2 whose
// 1,520 and 396 points alternate between (-6, 0) and (6, 0); "ring", a
// long internal wall of 1,500 points around the player, 300 units out.
inline std::string wallDocument(const std::string& kind)
{
    auto outline = [](const std::vector<std::pair<double, double>>& points, const std::string& rest) {
        std::string text;
        for (size_t k = 0; k < points.size(); ++k)
            text += (k ? ",{" : "{") + at(points[k].first, points[k].second) + "}";
        return "{" + rest + ",\"points\":[" + text + "]}";
    };
    const std::string internal = "\"close\":true,\"wallType\":\"internal\",\"thickness\":1";
    std::vector<std::string> polylines;
    std::vector<std::pair<double, double>> points;
    if (kind == "star" || kind == "pin") {
        const int n = kind == "star" ? 1500 : 200;
        for (int k = 0; k < n; ++k) {
            const double a = M_PI * (k / 2) / (n / 2) + (k % 2 ? M_PI : 0.0);
            points.emplace_back(8.5 * std::cos(a), 8.5 * std::sin(a));
        }
        polylines.push_back(outline(points, internal));
    } else if (kind == "cage") {
        const double corners[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
        for (int k = 0; k < 1500; ++k)
            points.emplace_back(corners[k % 4][0], corners[k % 4][1]);
        polylines.push_back(outline(points, internal));
    } else if (kind == "thick") {
        for (int n : {1520, 396}) {
            points.clear();
            for (int k = 0; k < n; ++k)
                points.emplace_back(k % 2 ? 6.0 : -6.0, 0.0);
            polylines.push_back(outline(points, "\"close\":false,\"thickness\":2"));
        }
    } else {
        for (int k = 0; k < 1500; ++k)
            points.emplace_back(300.0 * std::cos(2.0 * M_PI * k / 1500), 300.0 * std::sin(2.0 * M_PI * k / 1500));
        polylines.push_back(outline(points, internal));
    }
    std::string document = "{\"startX\":0,\"startY\":0,\"objects\":[],\"polylines\":[";
    for (size_t i = 0; i < polylines.size(); ++i)
        document += (i ? "," : "") + polylines[i];
    return document + "]}";
}

} // namespace hostilearenas
