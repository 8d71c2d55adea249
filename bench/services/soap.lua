-- wrk script: posts one SOAP request to torvex-services, over and over.
--   OP=board|question|login  (which request)
--   QUESTION_IDS=1,2,3       (GetQuestionRq walks through these ids)
--   EMAIL=..., PASSWORD=...  (LoginRq signs in this account)
-- The domain must be the one the server was built with (TORVEX_DOMAIN, default torvex.example).

local op = os.getenv("OP") or "board"
local domain = os.getenv("TORVEX_DOMAIN") or "torvex.example"
local env = "http://schemas.xmlsoap.org/soap/envelope/"
local game = "http://" .. domain .. "/services/common-services/2015-01-05/GameEngine"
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
  bodies[1] = envelope(game, "gam", "<gam:GetBoardRq/>")
elseif op == "question" then
  wrk.path = "/GameEngine20150105/GameEngine20150105"
  for id in string.gmatch(os.getenv("QUESTION_IDS") or "1", "[^,]+") do
    bodies[#bodies + 1] = envelope(game, "gam",
      "<gam:GetQuestionRq><gam:QuestionId>" .. id .. "</gam:QuestionId></gam:GetQuestionRq>")
  end
elseif op == "login" then
  wrk.path = "/SecurityManager20150105/SecurityManager20150105"
  bodies[1] = envelope(sec, "sec", "<sec:LoginRq><sec:EmailAddress>" .. os.getenv("EMAIL") ..
    "</sec:EmailAddress><sec:Password>" .. os.getenv("PASSWORD") .. "</sec:Password></sec:LoginRq>")
else
  error("OP must be board, question or login")
end

-- Formatted in init(), once wrk has set the Host header (HTTP/1.1 wants it; nginx insists).
local requests = {}
function init(args)
  for i, body in ipairs(bodies) do requests[i] = wrk.format(nil, nil, nil, body) end
end

local n = 0
function request()
  n = n + 1
  return requests[(n % #requests) + 1]
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  io.write(string.format("RESULT op=%s requests=%d rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f errors=%d\n",
    op, summary.requests, summary.requests / seconds,
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.status +
    summary.errors.timeout))
end
