-- Survival waves: each wave switches on its spawn points, waits until every
-- one of them is spent (it switched itself off, or the wave's time ran out)
-- and every drone they released is dead, pays the wave's "wave end" points
-- and starts the next wave. Call the manager's update(dt) from the script's
-- update when a wave has a duration.

WaveManager = {}
WaveManager.__index = WaveManager

-- waves: a list of { spawnPoints = { ids }, points = n, duration = seconds }
-- (points and duration optional). options: onWaveStart(index),
-- onWaveEnd(index), onFinished().
function newWaveManager(waves, options)
  local self = setmetatable({ waves = waves, options = options or {}, index = 0,
                              running = false, finished = false, liveCount = 0 }, WaveManager)
  self.spawned = function(spawnerId, droneId) self:droneSpawned(spawnerId, droneId) end
  self.switched = function(id, enabled) if not enabled then self:spent(id) end end
  self.droneGone = function(id) self:droneDestroyed(id) end
  return self
end

function WaveManager:start()
  if not self.running and not self.finished then
    self.running = true
    self:nextWave()
  end
end

function WaveManager:currentWave() return self.index end
function WaveManager:isFinished() return self.finished end
function WaveManager:liveDrones() return self.liveCount end

function WaveManager:nextWave()
  self.index = self.index + 1
  local wave = self.waves[self.index]
  if wave == nil then
    self.running = false
    self.finished = true
    if self.options.onFinished then self.options.onFinished() end
    return
  end
  self.pending = {}
  self.drones = {}
  self.liveCount = 0
  self.elapsed = 0
  self.tookPart = false
  self.starting = true
  for _, sp in ipairs(wave.spawnPoints or {}) do
    if Object.getType(sp) ~= nil then
      self.pending[sp] = true
      self.tookPart = true
      Object.onSpawn(sp, self.spawned)
      Object.onEnable(sp, self.switched)
      Object.reset(sp)
      Object.setVisible(sp, true)
      Object.enable(sp, true)
    end
  end
  self.starting = false
  if self.options.onWaveStart then self.options.onWaveStart(self.index) end
  self:check()
end

function WaveManager:droneSpawned(spawnerId, droneId)
  if not self.running or not self.pending or self.drones[droneId] then return end
  self.drones[droneId] = true
  self.liveCount = self.liveCount + 1
  Object.onDestroy(droneId, self.droneGone)
end

function WaveManager:droneDestroyed(id)
  if self.drones and self.drones[id] then
    self.drones[id] = nil
    self.liveCount = self.liveCount - 1
    self:check()
  end
end

function WaveManager:spent(id)
  if self.pending and self.pending[id] then
    self.pending[id] = nil
    self:check()
  end
end

function WaveManager:check()
  if not self.running or self.starting then return end
  if next(self.pending) ~= nil or self.liveCount > 0 then return end
  local wave = self.waves[self.index]
  if self.tookPart and (wave.points or 0) > 0 then
    Director.addPoints(ScoreCategory.WAVE_END, wave.points, true)
  end
  if self.options.onWaveEnd then self.options.onWaveEnd(self.index) end
  self:nextWave()
end

-- Runs the wave's clock and forgets drones and spawn points that vanished
-- without being destroyed.
function WaveManager:update(dt)
  if not self.running then return end
  local wave = self.waves[self.index]
  self.elapsed = self.elapsed + dt
  for id in pairs(self.drones) do
    if Object.getType(id) == nil then
      self.drones[id] = nil
      self.liveCount = self.liveCount - 1
    end
  end
  local timeUp = wave.duration ~= nil and self.elapsed >= wave.duration
  for sp in pairs(self.pending) do
    if timeUp then Object.enable(sp, false) end
    if Object.getType(sp) == nil or timeUp then self.pending[sp] = nil end
  end
  self:check()
end
