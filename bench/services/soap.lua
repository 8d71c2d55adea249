-- wrk script: posts one SOAP request to torvex-services, over and over.
--   OP=board|question|login|games  (which request; games: StartNewGameRq, then EndGameRq for the
--                                   game it started, again and again)
--   QUESTION_IDS=1,2,3       (GetQuestionRq walks through these ids)
--   EMAIL=..., PASSWORD=...  (LoginRq signs in this account)
--   TOKENS=a,b,c             (games: thread i plays as the i-th signed-in account, round about)
-- The domain must be the one the server was built with (TORVEX_DOMAIN, default torvex.example).

local op = os.getenv("OP") or "board"
local domain = os.getenv("TORVEX_DOMAIN") or "torvex.example"
local env = "http://schemas.xmlsoap.org/soap/envelope/"
local game_ns = "http://" .. domain .. "/services/common-services/2015-01-05/GameEngine"
local sec = "http://" .. domain .. "/services/security-services/2015-01-05/SecurityManager"

local function envelope(ns, prefix, inner)
  return '<soapenv:Envelope xmlns:soapenv="' .. env .. '" xmlns:' .. prefix .. '="' .. ns ..
         '"><soapenv:Header/><soapenv:Body>' .. inner .. '</soapenv:Body></soapenv:Envelope>'
end

wrk.method = "POST"
wrk.headers["Content-Type"] = "text/xml"

local bodies = {}
if op == "board" then
  wrk.path = "/GameEngine20150105/GameEngine20150105"
  bodies[1] = envelope(game_ns, "gam", "<gam:GetBoardRq/>")
elseif op == "question" then
  wrk.path = "/GameEngine20150105/GameEngine20150105"
  for id in string.gmatch(os.getenv("QUESTION_IDS") or "1", "[^,]+") do
    bodies[#bodies + 1] = envelope(game_ns, "gam",
      "<gam:GetQuestionRq><gam:QuestionId>" .. id .. "</gam:QuestionId></gam:GetQuestionRq>")
  end
elseif op == "login" then
  wrk.path = "/SecurityManager20150105/SecurityManager20150105"
  bodies[1] = envelope(sec, "sec", "<sec:LoginRq><sec:EmailAddress>" .. os.getenv("EMAIL") ..
    "</sec:EmailAddress><sec:Password>" .. os.getenv("PASSWORD") .. "</sec:Password></sec:LoginRq>")
elseif op == "games" then
  wrk.path = "/GameEngine20150105/GameEngine20150105"
else
  error("OP must be board, question, login or games")
end

-- games: each thread's account, and its counts of games started and refused.
local tokens, threads = {}, {}
for t in string.gmatch(os.getenv("TOKENS") or "", "[^,]+") do tokens[#tokens + 1] = t end
function setup(thread)
  if op == "games" then thread:set("token", tokens[(#threads % #tokens) + 1]) end
  threads[#threads + 1] = thread
end
-- Globals, so that done() can read them from each thread. Only games reads the replies: wrk
-- takes longer over each reply when the script wants it.
game, started, refused = nil, 0, 0
if op == "games" then
  function response(status, headers, body)
    local id = string.match(body, "<ns2:GameId>([^<]+)<")
    if id then game, started = id, started + 1 end
    if string.find(body, ">R12<", 1, true) then refused = refused + 1 end
  end
end

-- Formatted in init(), once wrk has set the Host header (HTTP/1.1 wants it; nginx insists).
local requests = {}
function init(args)
  for i, body in ipairs(bodies) do requests[i] = wrk.format(nil, nil, nil, body) end
end

local n = 0
function request()
  if op == "games" then
    local inner
    if game then
      inner = "<gam:EndGameRq><gam:UserId>" .. token .. "</gam:UserId><gam:GameId>" .. game ..
              "</gam:GameId></gam:EndGameRq>"
      game = nil
    else
      inner = "<gam:StartNewGameRq><gam:UserId>" .. token .. "</gam:UserId></gam:StartNewGameRq>"
    end
    return wrk.format(nil, nil, nil, envelope(game_ns, "gam", inner))
  end
  n = n + 1
  return requests[(n % #requests) + 1]
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  local games = ""
  if op == "games" then
    local s, r = 0, 0
    for _, t in ipairs(threads) do s, r = s + t:get("started"), r + t:get("refused") end
    games = string.format(" started=%d refused=%d", s, r)
  end
  io.write(string.format("RESULT op=%s requests=%d rps=%.0f p50_ms=%.2f p95_ms=%.2f p99_ms=%.2f max_ms=%.2f errors=%d%s\n",
    op, summary.requests, summary.requests / seconds,
    latency:percentile(50) / 1000, latency:percentile(95) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.status +
    summary.errors.timeout, games))
end
