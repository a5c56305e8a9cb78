-- A small arena to try the objects in: survive a minute.
local elapsed = 0

function init()
  log("sample arena")
end

function update(dt)
  elapsed = elapsed + dt
  if elapsed > 60 then
    Director.endGame(true)
  end
end
