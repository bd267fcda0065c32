/*
 * Gives scripts the two kinds of bounding box and the ray, held by shared pointers. Their vector
 * fields become properties through `addVectorField`. Point lists arrive with a count from the
 * script, which `usableCount` limits. The two `getCorners` read their arguments themselves because
 * they treat the given table differently: one fills it, the other answers a new one.
 */
#include "engine/3d/volumes/Ray.h"
#include "engine/scripting/modules/3d/Bindings.h"

namespace engine::lua {
namespace {

using Points = std::vector<Vec3>;

/// A field that reads as a new table and ignores any value but a table.
template <auto Field, class T>
void addVectorField(Class<T>& type, const char* name) {
    // Reading copies the vector, so `box._min.x = 1` changes just the copy. A script has to assign
    // a whole table to change the field.
    type.property(
        name, [](T& owner) { return owner.*Field; }, [](T& owner, const Vec3& value) { owner.*Field = value; },
        silent());
}

/// The count that a script gives, cut to the points that it has given.
int usableCount(const Points& points, int count) {
    // With 5 points, a count of 8 becomes 5 and a count of 3 stays 3.
    return std::min(count, static_cast<int>(points.size()));
}

/// Writes the corners into the table that it is given.
void storeCorners(AABB& box, Arguments& args) {
    args.expectCount(1, kMethodCountText);
    const Table table = args.table(1);
    // Anything but a table is passed over without an error.
    if (!table) return;
    int index = 0;
    for (const Vec3& corner : box.getCorners()) {
        // The increment comes first because Lua tables count from 1. Entries beyond the corners
        // stay as they were.
        table.set(++index, corner);
    }
}

/// Answers a new table: the corners, then whatever the given one holds beyond as many entries.
Points copyWithCorners(OBB& box, Arguments& args) {
    args.expectCount(1, kMethodCountText);
    const Table table = args.table(1);
    const int length = table.length();
    // An empty table is an error here, although its length otherwise matters only for the entries
    // past the corners.
    if (length == 0) args.fail("Table's len equal 0");
    const BoxCorners corners = box.getCorners();
    Points points(corners.begin(), corners.end());
    // With 8 corners, a table of 10 gives these 8 and then its own entries 9 and 10; a table of 3
    // still gives all 8. The given table is not changed.
    for (int index = static_cast<int>(corners.size()) + 1; index <= length; ++index) {
        points.push_back(table.get<Vec3>(index));
    }
    return points;
}

std::shared_ptr<OBB> fitBox(const std::optional<Points>& points, int count) {
    // Without points there is nothing to fit, so the box is a default one and the count is
    // ignored.
    if (!points || points->empty()) return std::make_shared<OBB>();
    return std::make_shared<OBB>(points->data(), usableCount(*points, count));
}

void bindAABB(const Module& cc) {
    using Type = Class<AABB>;
    Type type(cc, "AABB");
    addVectorField<&AABB::min>(type, "_min");
    addVectorField<&AABB::max>(type, "_max");
    // A box is made from nothing or from two vectors.
    type.constructorOverloads(reportedCount(0), &Type::construct<>, &Type::construct<Vec3, Vec3>)
        .style({quiet()})
        .method("reset", &AABB::reset)
        .method("set", &AABB::set)
        .method("transform", &AABB::transform)
        .method("getCenter", &AABB::getCenter)
        .method("isEmpty", &AABB::isEmpty)
        .method("containPoint", &AABB::containPoint)
        .method("getCorners", storeCorners)
        .method("updateMinMax", [](AABB& box, const Points& points, int count) {
            // C++ gets a bare pointer and a count, so the count must not exceed the list, or it
            // would read past the end.
            box.updateMinMax(points.data(), usableCount(points, count));
        });
}

void bindOBB(const Module& cc) {
    using Type = Class<OBB>;
    Type type(cc, "OBB");
    addVectorField<&OBB::center>(type, "_center");
    addVectorField<&OBB::xAxis>(type, "_xAxis");
    addVectorField<&OBB::yAxis>(type, "_yAxis");
    addVectorField<&OBB::zAxis>(type, "_zAxis");
    addVectorField<&OBB::extents>(type, "_extents");
    // Three ways to make a box: empty, from an `AABB`, or fitted to a list of points with a count.
    type.constructorOverloads(
            reportedCount(2), &Type::construct<>, [](AABB* box) { return std::make_shared<OBB>(*box); }, &fitBox)
        .style({quiet()})
        .method("reset", &OBB::reset)
        .method("set", &OBB::set)
        .method("transform", &OBB::transform)
        .method("containPoint", &OBB::containPoint)
        .method("intersects", [](OBB& box, OBB* other) { return box.intersects(*other); })
        .method("getCorners", copyWithCorners);
}

void bindRay(const Module& cc) {
    using Type = Class<Ray>;
    Type type(cc, "Ray");
    addVectorField<&Ray::origin>(type, "_origin");
    addVectorField<&Ray::direction>(type, "_direction");
    // A ray, too, is made from nothing or from two vectors.
    type.constructorOverloads(reportedCount(0), &Type::construct<>, &Type::construct<Vec3, Vec3>)
        .style({quiet()})
        .method("set", &Ray::set)
        .method("transform", &Ray::transform)
        .method("intersects", [](Ray& ray, OBB* box) { return ray.intersects(*box); });
}

}  // namespace

void bindVolumes(const Module& cc) {
    bindAABB(cc);
    bindOBB(cc);
    bindRay(cc);
}

}  // namespace engine::lua
