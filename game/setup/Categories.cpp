// The category list over the board, and the game session.

#include "app/Exchange.h"
#include "app/MainTimeline.h"
#include "game/play/Scores.h"

#include "display/Stage.h"
#include "touchlist/controls/TouchList.h"
#include "touchlist/events/ListItemEvent.h"
#include "touchlist/renderers/TouchListItemRenderer.h"
#include "utils/Trace.h"

namespace torvex {

using rt::listen;
using rt::MouseEvent;

namespace {

// The only reply code the handlers in this file treat as success.
const QString kR00 = QStringLiteral("R00");

// Appends an element holding text, made from its own small template, as the request's last child.
void appendValue(const exchange::Request& r, const QString& name, const QString& value) {
  rt::XML element = rt::XML::parse(exchange::recordTemplate(name, r.domain));
  element.setText(value);
  // The copy shares its nodes, so appending to it adds the element to the request itself.
  rt::XML into = r.element;  // copies share their nodes
  into.appendChild(element);
}

}  // namespace

// ---- the available packs ------------------------------------------------------------------------

void MainTimeline::GetUserAvailablePack() {
  const rt::XML request = GetUserAvailablePackRq(LoginUserID);
  rt::trace([&] { return QStringLiteral(" User RQ: ") + exchange::forLog(request); });
  sendGameRequest(QStringLiteral("GetUserAvailablePack"), request);
}

rt::XML MainTimeline::GetUserAvailablePackRq(const QString& userId) {
  return gameRequest(QStringLiteral("GetUserAvailablePackRq"), {{QStringLiteral("UserId"), userId}});
}

void MainTimeline::GetUserAvailablePackResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("GetUserAvailablePackResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("GetUserAvailablePackRs"));
  Categories = {};
  CategoryCount = 0;
  // Reads packs until the first missing AvailablePack, so CategoryCount always equals the size of
  // Categories.
  for (int i = 0;; ++i) {
    const rt::XML pack = r.element.child(r.service, QStringLiteral("AvailablePack"), i);
    if (pack.isNull()) break;
    const QString id = pack.child(r.service, QStringLiteral("CategoryId")).text();
    const QString name = pack.child(r.service, QStringLiteral("CategoryName")).text();
    rt::trace(id);
    rt::trace(name);
    Categories.append(Row{id, name});
    ++CategoryCount;
  }
  rt::trace(QStringLiteral("Get User Response: ") + r.code);
  DisplayResultGetUserAvailablePack(r.code);
}

void MainTimeline::DisplayResultGetUserAvailablePack(const QString& code) {
  // On failure the board screen and the list are not opened at all.
  if (code != kR00) {
    rt::trace(QStringLiteral("'Get User Available Pack' is not successful."));
    return;
  }
  rt::trace(QStringLiteral("User Category Released."));
  gotoAndStop(6);  // the board screen sets itself up and asks for the board first
  NotificationImg->visible = true;
  CloseNotificationBtn->visible = false;

  // A new list is created on every successful reply, sized 460 by 200.
  touchList = std::make_shared<touchlist::TouchList>(460, 200);
  touchList->addEventListener(touchlist::ListItemEvent::ITEM_SELECTED,
                              listen(this, &MainTimeline::handlelistItemSelected));
  const rt::Stage* s = stage();
  // Centred on the stage. Without a stage it is placed at -224 and -125.
  touchList->x = (s ? s->stageWidth() : 0) / 2.0 - 224;
  touchList->y = (s ? s->stageHeight() : 0) / 2.0 - 125;
  addChild(touchList);
  StartUp();

  for (int i = 0; i < CategoryCount; ++i) {
    auto row = std::make_shared<touchlist::TouchListItemRenderer>();
    row->setIndex(i);
    // Each row holds the category's name, which is what selection hands to LoadCategories.
    row->setData(Categories[i].value(1).toString());
    row->setItemHeight(80);
    row->setItemWidth(200);
    touchList->addListItem(row);
    // A choice left from a game whose end was never confirmed is still chosen: show it so.
    if (SelectedCategories.contains(categoryIdOf(Categories[i].value(1).toString()))) {
      // Marking and then unselecting shows the row as chosen without its being highlighted as
      // selected.
      row->toggleMark();
      row->unselectItem();
    }
  }
}

// ---- choosing categories ------------------------------------------------------------------------

void MainTimeline::handlelistItemSelected(touchlist::ListItemEvent& e) {
  // A renderer without data, or no renderer at all, yields the name "null". categoryIdOf then
  // gives "0", and that id is toggled.
  const QVariant data = e.renderer ? e.renderer->data() : QVariant();
  const QString name = data.isValid() ? data.toString() : QStringLiteral("null");
  rt::trace(QStringLiteral("List item selected: ") + name);
  LoadCategories(name);
  buttonclick();
}

QString MainTimeline::categoryIdOf(const QString& name) const {
  for (const Row& row : Categories)
    if (row.value(1).toString() == name) return QString::number(scores::wholeNumber(row.value(0).toString()));
  // An unknown name gives "0".
  return QStringLiteral("0");
}

void MainTimeline::LoadCategories(const QString& name) {
  const QString id = categoryIdOf(name);
  for (int i = 0; i < SelectedCategories.size(); ++i) {
    const QString line = QStringLiteral("id ") + SelectedCategories[i] + QStringLiteral(" item name: ") + name;
    rt::trace(line);
    // Choosing an id already in the list removes it, so tapping twice deselects it and the same id
    // is never listed twice.
    if (SelectedCategories[i] == id) {
      rt::trace(line);
      SelectedCategories.removeAt(i);
      return;
    }
  }
  SelectedCategories.append(id);
  rt::trace(QStringLiteral("Selected Categories : ") + SelectedCategories.last());
}

void MainTimeline::InsertPackClose(MouseEvent&) {
  buttonclick();
  // With nothing chosen the tap only plays the click, and the list stays open.
  if (SelectedCategories.isEmpty()) return;
  NotificationImg->visible = false;
  InsertPackBtn->visible = false;
  DynamicTxt->text = QString();
  DynamicTxt->y = Txty;
  DynamicTxt->x = -600;
  // Removed only when this timeline holds it, so a list that was never added or was already
  // removed is left alone.
  if (touchList && touchList->parent() == this) removeChild(touchList);
  // The board's reply, if still awaited, comes first: one loader carries one request.
  afterBoard([this] { StartGameSession(); });
}

// ---- the game session ---------------------------------------------------------------------------

void MainTimeline::StartGameSession() {
  const rt::XML request = StartGameSessionRq();
  sendGameRequest(QStringLiteral("StartGameSession"), request);
}

rt::XML MainTimeline::StartGameSessionRq() {
  auto r = exchange::build(QStringLiteral("StartGameSessionRq"), settings_.namespaceDomain);
  r.set(QStringLiteral("UserId"), LoginUserID);
  r.set(QStringLiteral("GameId"), GameID);
  // Each chosen id becomes its own CategoryId element, appended in the order the ids were chosen.
  for (const QString& id : SelectedCategories) {
    rt::trace(QStringLiteral("CategoryId: ") + id);
    appendValue(r, QStringLiteral("CategoryId"), id);
  }
  // FullQuestion is "0" for the ten-question game and "1" otherwise.
  appendValue(r, QStringLiteral("FullQuestion"), tenques ? QStringLiteral("0") : QStringLiteral("1"));
  exchange::logRequest(r);
  return r.envelope;
}

void MainTimeline::StartGameSessionResponse(const rt::XML& reply) {
  rt::trace(QStringLiteral("StartGameSessionResponse Function"));
  const auto r = readGameReply(reply, QStringLiteral("StartGameSessionRs"));
  // Reset before reading, so a reply without ids leaves the session with no questions. GameStart's
  // end tests then use this count.
  QuestionId = {};
  const rt::XML list = r.element.child(r.service, QStringLiteral("QuestionListSet"));
  // Reads ids until the first missing QuestionId. The order here is the order in which GameStart
  // asks for the questions.
  for (int i = 0;; ++i) {
    const rt::XML question = list.child(r.service, QStringLiteral("QuestionId"), i);
    if (question.isNull()) break;
    QuestionId.append(question.text());
    rt::trace(QStringLiteral("Question Id:") + question.text());
    rt::trace(QuestionId[i]);
  }
  DisplayResultStartGameSession(r.code);
}

void MainTimeline::DisplayResultStartGameSession(const QString& code) {
  // Success or failure only changes what is traced. Nothing on the screen changes here.
  rt::trace(code == kR00 ? QStringLiteral("Category Ids Generated.")
                         : QStringLiteral("'Start Game Session' is not successful."));
}

}  // namespace torvex
