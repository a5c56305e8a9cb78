/*
 * Simulates a pool of short-lived particles for a scene node and draws them as textured quads. An
 * initialiser sizes the pool and schedules update(), which first emits what is due while the
 * system is active, then ages and moves the live particles; draw() turns them into vertices and
 * submits them in one call. Live particles fill the front of _particles up to _particleCount, and
 * emission, removal and drawing all depend on that packing. Random spread comes from a generator
 * in each system, seeded from a counter shared by the whole process.
 */
#include "ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Log.h"
#include "Texture2D.h"
#include "TextureCache.h"

namespace cocos2d {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
// A particle file asking for more than this is treated as damaged.
constexpr int kMaxParticleCapacity = 100000;
// Shares the texture cache with image files, so one dot serves the systems that have no image of
// their own.
constexpr const char* kDefaultTextureKey = "/particles/soft-dot";

// A missing key, NaN or infinity reads as 0, so a damaged number can't spread into positions,
// sizes or rates.
float readFloat(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    if (it == map.end())
        return 0.0f;
    float v = it->second.asFloat();
    return std::isfinite(v) ? v : 0.0f;
}

int readInt(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asInt();
}

// The prefix is completed to four keys: "startColor" reads startColorRed, startColorGreen,
// startColorBlue and startColorAlpha.
Color4F readColor(const ValueMap& map, const char* prefix)
{
    std::string p(prefix);
    return Color4F(readFloat(map, (p + "Red").c_str()), readFloat(map, (p + "Green").c_str()),
                   readFloat(map, (p + "Blue").c_str()), readFloat(map, (p + "Alpha").c_str()));
}

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

constexpr uint32_t kFirstSeedCounter = 0x9E3779B9u;
uint32_t seedCounter = kFirstSeedCounter;

// A non-repeating seed for each system, so two systems made in the same
// frame don't throw identical particles.
uint32_t nextSeed()
{
    // The step is odd, so the counter passes through all 2^32 values before it repeats. The mixing
    // below then makes neighbouring counter values give unrelated seeds.
    seedCounter += 0x6D2B79F5u;
    uint32_t z = seedCounter;
    z = (z ^ (z >> 15)) * 0x2C1B3C6Du;
    z = (z ^ (z >> 12)) * 0x297A2D39u;
    z ^= z >> 15;
    // Zero must not get out: xorshift maps 0 to 0, and random11() would return -1 for ever.
    return z ? z : 1u;
}

} // namespace

ParticleSystem::ParticleSystem() : _randomState(nextSeed()) {}

// Systems that already exist keep their own _randomState; only seeds handed out from here on are
// affected.
void ParticleSystem::restartSeeds() { seedCounter = kFirstSeedCounter; }

// Gives up the reference that setTexture() took.
ParticleSystem::~ParticleSystem() { safeRelease(_texture); }

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new (std::nothrow) ParticleSystem();
    // A failed allocation leaves system null, and the && then keeps the initialiser from being
    // called on it.
    return autoreleaseIfInitialised(system, system && system->initWithTotalParticles(numberOfParticles));
}

ParticleSystem* ParticleSystem::create(const ValueMap& dictionary)
{
    auto* system = new (std::nothrow) ParticleSystem();
    return autoreleaseIfInitialised(system, system && system->initWithDictionary(dictionary));
}

// Only the capacity gets a value here. The emission rate stays 0, so nothing is emitted until one
// is set.
bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    if (!Node::init())
        return false;
    setTotalParticles(numberOfParticles);
    // Null selects the built-in dot. Without a renderer that is null as well, and draw() tries
    // again later.
    setTexture(nullptr);
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Runs once the system is in a running scene (a node that isn't running
    // has its updates paused).
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict)
{
    // Comes first because the emission rate below is worked out from the capacity, after it has
    // been limited. A missing maxParticles gives a system with no room for particles.
    if (!initWithTotalParticles(readInt(dict, "maxParticles")))
        return false;

    // The plain number keys of a particle file and what they set.
    static const struct {
        // Pairs each key with the member it fills, so another plain number needs just one more
        // row.
        const char* key;
        float ParticleSystem::*field;
    } kFloatKeys[] = {
        {"angle", &ParticleSystem::_angle},
        {"angleVariance", &ParticleSystem::_angleVar},
        {"duration", &ParticleSystem::_duration},
        {"startParticleSize", &ParticleSystem::_startSize},
        {"startParticleSizeVariance", &ParticleSystem::_startSizeVar},
        {"finishParticleSize", &ParticleSystem::_endSize},
        {"finishParticleSizeVariance", &ParticleSystem::_endSizeVar},
        {"speed", &ParticleSystem::_speed},
        {"speedVariance", &ParticleSystem::_speedVar},
        {"radialAcceleration", &ParticleSystem::_radialAccel},
        {"radialAccelVariance", &ParticleSystem::_radialAccelVar},
        {"tangentialAcceleration", &ParticleSystem::_tangentialAccel},
        {"tangentialAccelVariance", &ParticleSystem::_tangentialAccelVar},
        {"maxRadius", &ParticleSystem::_startRadius}, // radius mode runs from maxRadius ...
        {"maxRadiusVariance", &ParticleSystem::_startRadiusVar},
        {"minRadius", &ParticleSystem::_endRadius}, // ... to minRadius
        {"minRadiusVariance", &ParticleSystem::_endRadiusVar},
        {"rotatePerSecond", &ParticleSystem::_rotatePerSecond},
        {"rotatePerSecondVariance", &ParticleSystem::_rotatePerSecondVar},
        {"particleLifespan", &ParticleSystem::_life},
        {"particleLifespanVariance", &ParticleSystem::_lifeVar},
    };
    // A missing key overwrites the member's default with 0. Without "duration" the system
    // therefore doesn't run endlessly: it stops emitting after its first step of more than 0
    // seconds.
    for (const auto& entry : kFloatKeys)
        this->*entry.field = readFloat(dict, entry.key);

    // Both blend keys missing would mean (0, 0), which wipes what lies below:
    // such a dictionary gets the normal premultiplied blend instead.
    if (dict.count("blendFuncSource") || dict.count("blendFuncDestination"))
        _blendFunc = BlendFunc{static_cast<unsigned int>(readInt(dict, "blendFuncSource")),
                               static_cast<unsigned int>(readInt(dict, "blendFuncDestination"))};

    // Colours are taken over unclamped; initParticle() clamps each channel once the variance has
    // been added.
    _startColor = readColor(dict, "startColor");
    _startColorVar = readColor(dict, "startColorVariance");
    _endColor = readColor(dict, "finishColor");
    _endColorVar = readColor(dict, "finishColorVariance");

    // The source position places the emitter.
    setPosition(Vec2(readFloat(dict, "sourcePositionx"), readFloat(dict, "sourcePositiony")));
    _posVar = Vec2(readFloat(dict, "sourcePositionVariancex"), readFloat(dict, "sourcePositionVariancey"));
    _gravity = Vec2(readFloat(dict, "gravityx"), readFloat(dict, "gravityy"));
    // Any value other than 1, or none at all, means gravity mode.
    _mode = readInt(dict, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    {
        auto it = dict.find("rotationIsDir");
        _rotationIsDir = it != dict.end() && it->second.asBool();
    }

    // Enough emission to keep the system full over one life.
    const float span = _life > 0.0f ? _life : std::fabs(_lifeVar);
    // 200 particles living 2 seconds give 100 a second. A life that isn't positive falls back on
    // the size of its variance, and if that is 0 too the rate is 0 and nothing is emitted.
    _emissionRate = span > 0.0f ? float(_totalParticles) / span : 0.0f;

    auto tex = dict.find("textureFileName");
    if (tex != dict.end()) {
        const std::string name = tex->second.asString();
        if (!name.empty()) {
            Texture2D* texture = loadTexture(name);
            if (!texture)
                log("particles: can't load texture \"%s\", using a plain dot", name.c_str());
            setTexture(texture);
            // Has to follow setTexture(), which clears the name. It is kept even when loading
            // failed, so that draw() can try the file again if the texture in use is missing or
            // lost.
            _textureFile = name;
        }
    }
    return true;
}

Texture2D* ParticleSystem::loadTexture(const std::string& filename)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache && Texture2D::getSDLRenderer() ? cache->addImage(filename) : nullptr;
}

// Resizes particle and vertex storage together, four vertices to a particle. The emission rate is
// left as it was, so a caller who wants the system to fill in the same time must set it anew.
void ParticleSystem::setTotalParticles(int total)
{
    if (total > kMaxParticleCapacity) {
        log("particles: %d particles asked for, keeping %d", total, kMaxParticleCapacity);
        total = kMaxParticleCapacity;
    }
    total = std::max(total, 0);
    _totalParticles = total;
    // The live count must not exceed the storage, because update() and draw() index up to it
    // without a further check. Shrinking from 100 live particles to 60 drops the last 40 slots.
    _particleCount = std::min(_particleCount, total);
    _particles.resize(size_t(total));
    _vertices.resize(size_t(total) * 4);
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    // Cleared even when the texture turns out to be the same one: a texture set from outside has
    // no file to be reloaded from, and callers that know the file store its name afterwards.
    _textureFile.clear();
    if (!texture)
        texture = getDefaultTexture();
    if (texture == _texture)
        return;
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

// Draws the dot on first use and then finds it in the cache by its key.
Texture2D* ParticleSystem::getDefaultTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache || !Texture2D::getSDLRenderer())
        return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(kDefaultTextureKey))
        return texture;
    // A white disc whose alpha falls off smoothly towards the rim.
    constexpr int N = 32;
    unsigned char pixels[N * N * 4];
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Maps pixel centres to the range -1 to 1: column 0 lands on -0.96875 and column 31 on
            // 0.96875, which keeps the disc symmetrical.
            const float dx = (x + 0.5f) / N * 2.0f - 1.0f, dy = (y + 0.5f) / N * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // 1 in the middle and 0 at the rim; the corners lie farther out than 1 and are clamped
            // to 0.
            const float t = clamp01(1.0f - d);
            // Smoothstep is flat at both ends, so neither the middle nor the rim shows an edge. A
            // t of 0.25 gives 0.15625, stored as alpha 40.
            const float a = t * t * (3.0f - 2.0f * t);
            unsigned char* p = &pixels[(y * N + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * 255.0f + 0.5f);
        }
    }
    Texture2D* texture = Texture2D::createWithRGBAData(pixels, N, N);
    if (!texture)
        return nullptr;
    cache->addTexture(texture, kDefaultTextureKey);
    return texture;
}

// ---------------------------------------------------------------- running

void ParticleSystem::stopSystem()
{
    // Called by users and by update() when the duration has run out. Only emission ends; update()
    // goes on moving the live particles.
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem()
{
    // Emission starts over; particles already in flight live on.
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
}

float ParticleSystem::random11()
{
    // xorshift32
    uint32_t x = _randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    _randomState = x;
    // Keeps the upper 24 bits, as many as a float holds exactly: 0 becomes -1 and 16777215 becomes
    // 1.
    return float(x >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

Vec2 ParticleSystem::currentReference() const
{
    // FREE takes the node's origin in world space and RELATIVE its position in the parent. GROUPED
    // needs no reference, as its particles stay in the node's own space.
    switch (_positionType) {
    case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE: return _position;
    case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

// Slots are reused, so each field the current mode reads has to be set here. Those of the other
// mode keep whatever the slot held before.
void ParticleSystem::initParticle(Particle& p, const Vec2& reference)
{
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    // Turns a difference over the whole life into a rate per second. A particle with no life gets
    // 0 instead of a division by zero, and update() removes it in the same step.
    const float inv = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;

    p.birthRef = reference;
    p.spread = Vec2(_posVar.x * random11(), _posVar.y * random11());
    p.pos = p.spread;

    Color4F start(clamp01(_startColor.r + _startColorVar.r * random11()),
                  clamp01(_startColor.g + _startColorVar.g * random11()),
                  clamp01(_startColor.b + _startColorVar.b * random11()),
                  clamp01(_startColor.a + _startColorVar.a * random11()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * random11()), clamp01(_endColor.g + _endColorVar.g * random11()),
                clamp01(_endColor.b + _endColorVar.b * random11()), clamp01(_endColor.a + _endColorVar.a * random11()));
    p.color = start;
    // Alpha going from 1 to 0 over 2 seconds changes by -0.5 a second.
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);

    p.size = std::max(0.0f, _startSize + _startSizeVar * random11());
    // Comparing floats exactly works here because the marker is assigned as it stands, not
    // calculated. The end variance is ignored in this case.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
        p.deltaSize = (endSize - p.size) * inv;
    }
    p.rotation = 0;

    const float angle = (_angle + _angleVar * random11()) * kDegToRad;
    if (_mode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
        // atan2 counts counter-clockwise while rotation is clockwise, hence the minus: straight up
        // gives -90. A particle without speed has no direction and keeps 0. This is fixed at
        // birth, so the quad doesn't turn when gravity bends the path.
        if (_rotationIsDir && (p.dir.x != 0.0f || p.dir.y != 0.0f))
            p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        // The marker stands for this particle's own start radius, variance included, which makes
        // deltaRadius 0.
        const float endRadius =
            _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? p.radius : _endRadius + _endRadiusVar * random11();
        p.deltaRadius = (endRadius - p.radius) * inv;
        p.angle = angle;
        // Holds radians per second from here on, whatever the field's name says, as update() adds
        // it straight to the angle.
        p.degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * random11()) * kDegToRad;
        p.pos = p.spread + Vec2(std::cos(angle) * p.radius, std::sin(angle) * p.radius);
    }
}

void ParticleSystem::emitParticles(int count)
{
    // Limits the request to the free slots; a full system or a negative count ends here.
    count = std::min(count, _totalParticles - _particleCount);
    if (count <= 0)
        return;
    // Taken once for the batch, so all particles of one step share a birth point even if the
    // emitter is moving fast.
    const Vec2 reference = currentReference();
    for (int i = 0; i < count; ++i)
        initParticle(_particles[size_t(_particleCount++)], reference);
}

// Emission runs before movement, so new particles are also aged and moved by the full dt in the
// step that creates them.
void ParticleSystem::update(float dt)
{
    if (!(dt > 0.0f)) // also NaN
        dt = 0.0f;

    if (_isActive) {
        if (_emissionRate > 0.0f && _particleCount < _totalParticles) {
            const float interval = 1.0f / _emissionRate;
            // Carries the fraction of a particle over between frames. At 100 a second and a dt of
            // 0.016, 1.6 are due: one is emitted and 0.006 s stays; the next frame has 0.022 s,
            // emits two and keeps 0.002.
            _emitCounter += dt;
            const float due = _emitCounter / interval;
            // The limit is applied while the value is still a float, since a huge dt could give a
            // number too large for an int.
            const int count = int(std::min(due, float(_totalParticles - _particleCount)));
            emitParticles(count);
            _emitCounter -= interval * float(count);
            // A full system doesn't bank emission for later.
            if (_particleCount >= _totalParticles)
                _emitCounter = 0;
        }
        _elapsed += dt;
        // Tested after emitting, so even a duration shorter than one frame gets its particles out.
        // Only exactly -1 runs on; any other negative duration stops at the first step.
        if (_duration != DURATION_INFINITY && _duration < _elapsed)
            stopSystem();
    }

    int i = 0;
    while (i < _particleCount) {
        Particle& p = _particles[size_t(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Keep the live ones packed at the front.
            p = _particles[size_t(--_particleCount)];
            // The index stays put because this slot now holds the former last particle, which
            // hasn't been stepped yet. With 5 alive and slot 2 dying, slot 4 moves into 2 and is
            // handled next. This also means that slots aren't in order of birth.
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            Vec2 accel = _gravity;
            // At the exact birth point there is no outward direction to normalise, so only gravity
            // acts.
            if ((p.radialAccel != 0.0f || p.tangentialAccel != 0.0f) && (p.pos.x != 0.0f || p.pos.y != 0.0f)) {
                // Away from the birth point, and at right angles to that.
                const Vec2 radial = p.pos.getNormalized();
                accel += radial * p.radialAccel + Vec2(-radial.y, radial.x) * p.tangentialAccel;
            }
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, a gravity of -100 and a dt of 0.1 give a speed of -10 and a move of -1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Worked out afresh from angle and radius, so errors in the position don't add up over
            // the life.
            p.pos = p.spread + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        ++i;
    }
}

// ---------------------------------------------------------------- node

void ParticleSystem::onEnter()
{
    // Set only by cleanup(). A system that merely left the scene isn't scheduled again, which
    // respects a caller's own unscheduleUpdate().
    if (_rescheduleOnEnter) {
        _rescheduleOnEnter = false;
        scheduleUpdate();
    }
    Node::onEnter();
}

void ParticleSystem::cleanup()
{
    Node::cleanup();
    // Removed with cleanup and added again later: it runs again then.
    _rescheduleOnEnter = true;
}

// The transform takes this node's space to world space; the corners are computed in world
// coordinates here, so the quads need no transform of their own.
void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (!renderer || _particleCount == 0 || _displayedOpacity == 0)
        return;
    if (!_texture || !_texture->getSDLTexture()) {
        // Made before there was a renderer, or the window was remade (which
        // drops every GPU texture): load the image again.
        const std::string file = _textureFile;
        // setTexture() clears _textureFile, which is why the name is copied beforehand and put
        // back afterwards. A file that fails to load ends up as the built-in dot.
        setTexture(file.empty() ? nullptr : loadTexture(file));
        _textureFile = file;
    }

    // Where each particle's birth point lies in this node's space now.
    AffineTransform toNode;
    if (_positionType == PositionType::FREE)
        toNode = transform.inverse();
    else if (_positionType == PositionType::RELATIVE)
        toNode = getParentToNodeTransform();

    const float opacity = _displayedOpacity / 255.0f;
    const float tintR = _displayedColor.r / 255.0f, tintG = _displayedColor.g / 255.0f,
                tintB = _displayedColor.b / 255.0f;
    // Transformed as directions, without the translation, so each quad takes on the node's scale
    // and rotation from two vectors computed once per draw.
    const Vec2 axisX = transform.applyToVector(Vec2(1, 0));
    const Vec2 axisY = transform.applyToVector(Vec2(0, 1));

    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[size_t(i)];
        // The offset is added to the birth point as seen from the node now. In RELATIVE, a
        // particle born with the emitter at x = 100 gets -50 once an unrotated, unscaled emitter
        // has moved to 150, and so stays in place within the parent.
        Vec2 centre = p.pos;
        if (_positionType != PositionType::GROUPED)
            centre += toNode.apply(p.birthRef);
        const Vec2 c = transform.apply(centre);

        const float half = p.size * 0.5f;
        Vec2 ux = axisX * half, uy = axisY * half;
        if (p.rotation != 0.0f) {
            // Clockwise in degrees.
            const float r = -p.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
            // Turns the half axes within the node's space before its transform applies. A rotation
            // of -90 gives cs 0 and sn 1, so the quad's right side points along the node's y axis.
            const Vec2 rx = axisX * (cs * half) + axisY * (sn * half);
            const Vec2 ry = axisX * (-sn * half) + axisY * (cs * half);
            ux = rx;
            uy = ry;
        }

        // The node's opacity goes into alpha, and alpha into each colour channel, as the
        // premultiplied default blend expects. Full red at alpha 0.5 is written as red 0.5.
        const float a = clamp01(p.color.a) * opacity;
        const Color4B color(detail::toByte(clamp01(p.color.r) * tintR * a), detail::toByte(clamp01(p.color.g) * tintG * a),
                            detail::toByte(clamp01(p.color.b) * tintB * a), detail::toByte(a));

        V2F_C4B_T2F* q = &_vertices[size_t(i) * 4];
        // The bottom corners take v = 1 and the top ones v = 0, because the image's first row is
        // its top.
        q[0] = {c - ux - uy, color, Vec2(0, 1)};
        q[1] = {c + ux - uy, color, Vec2(1, 1)};
        q[2] = {c - ux + uy, color, Vec2(0, 0)};
        q[3] = {c + ux + uy, color, Vec2(1, 0)};
    }
    // Passes the live count, not the size of the vector: vertices past it are left over from
    // earlier frames.
    renderer->drawQuads(_texture, _vertices.data(), _particleCount, _blendFunc);
}

// ---------------------------------------------------------------- quads

ParticleSystemQuad::ParticleSystemQuad() = default;
ParticleSystemQuad::~ParticleSystemQuad() = default;

// These factories mirror those of ParticleSystem and differ only in the type they allocate; the
// initialisers they call are inherited.
ParticleSystemQuad* ParticleSystemQuad::create()
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseIfInitialised(system, system && system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseIfInitialised(system, system && system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new (std::nothrow) ParticleSystemQuad();
    return autoreleaseIfInitialised(system, system && system->initWithTotalParticles(numberOfParticles));
}

} // namespace cocos2d
