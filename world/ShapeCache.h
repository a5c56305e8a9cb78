#pragma once

#include <map>
#include <string>

#include "world/FixtureParams.h"
#include "world/PhysicsGameObject.h"

struct Shape;

// Reads each physics-outline file once per process and hands copies of its
// fixtures, texture, anchor and size to every Spec that asks for it.
//
// The physics values belong to each fixture and the cache keeps what the
// first load made, so the FixtureParams of a shape's first load hold for
// every later user of that shape.
//
// Shape file: a JSON object with "polygons" (arrays of {"x", "y"} corners in
// body coordinates, y up, used as they stand), "width" and "height" (the
// sprite's content size), "origin" (the body origin as fractions of the
// image from its left and top edges) and "texture" (the sprite's image).
class ShapeCache {
public:
    static ShapeCache* getInstance();
    virtual ~ShapeCache();

    // Reads the shape's file (through the engine's search paths) unless it
    // was loaded before; then params are not looked at. A file that can't
    // be read or parsed leaves an empty entry and is not tried again.
    void load(Shape* shape, const FixtureParams& params);
    // Replaces out's fixtures with a copy of the shape's and takes its
    // bounds, texture, anchor and size; everything else of out stays.
    // False, with out untouched, for a shape never loaded.
    bool applyShape(Shape* shape, PhysicsGameObject::Spec& out) const;

    bool isLoaded(const Shape* shape) const { return entries.count(shape) != 0; }

    // Arrays and objects nest at most this deep in a shape file; the
    // game's own go four levels down.
    static constexpr int kMaxDepth = 64;

    // Parses the text of a shape file into `out` (readShape). Text that is
    // not JSON, or nests deeper than kMaxDepth, reads like a file without
    // keys: false, with what was wrong in *problem.
    static bool readShapeText(const std::string& text, const FixtureParams& params, PhysicsGameObject::Spec& out,
                              std::string* problem = nullptr);

private:
    ShapeCache() = default;

    std::map<const Shape*, PhysicsGameObject::Spec> entries;
};
