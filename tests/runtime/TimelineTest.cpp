// Frames laid out by the authoring document: what is made, kept and dropped on a frame change,
// when the frame script runs, and fields that never dangle.

#include "display/DocumentTimeline.h"
#include "display/SimpleButton.h"
#include "display/Stage.h"
#include "display/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Drives a DocumentTimeline subclass through the four-frame document below, checking which named
// instances are made, kept or rebuilt on each gotoAndStop, when frame scripts run, and that bound
// fields are never null. The fixture puts the timeline on a stage, hands it the parsed document,
// binds the four fields and stops on frame 1, in that order. Each test then moves the playhead and
// inspects fields, children and the script log. The last test, outside the fixture, expects
// std::runtime_error from fillBindings for bad bindings and from parse for bad documents.
const char* kDocument = R"({
  "width": 800, "height": 600, "frames": 4,
  "instances": [
    {"name": "Background", "kind": "MovieClip", "frames": "all", "width": 800, "height": 600},
    {"name": "Title", "kind": "TextField", "frames": [1, 2], "x": 10, "y": 20, "width": 200, "height": 30,
     "text": "Hello", "format": {"size": 18, "color": "#336699", "align": "center"}},
    {"name": "Go", "kind": "SimpleButton", "frames": "2-3", "x": 100, "y": 100, "width": 80, "height": 40,
     "label": "Go"},
    {"name": "Back", "kind": "SimpleButton", "frames": "2-4", "x": 5, "y": 5, "width": 40, "height": 40,
     "visible": false},
    {"kind": "Shape", "frames": [3], "width": 800, "height": 600, "shape": {"fill": "#000000", "fillAlpha": 0.5}}
  ]
})";

// Each field is named after a document instance so that RT_BIND can pair the two; log collects
// what the frame scripts saw.
class Screens : public rt::DocumentTimeline {
 public:
  std::shared_ptr<rt::MovieClip> Background;
  std::shared_ptr<rt::TextField> Title;
  std::shared_ptr<rt::SimpleButton> Go, Back;
  std::vector<std::string> log;

  // Script keys count from 0 while gotoAndStop counts from 1, so key 1 runs on gotoAndStop(2) and
  // key 2 on gotoAndStop(3). The frame-2 script records whether Go already has a stage, which
  // shows whether the frame's instances are placed before its script runs.
  Screens() {
    addFrameScript({{1, [this] { log.push_back("frame2 sees Go " + std::string(Go && Go->stage() ? "on" : "off")); }},
                    {2, [this] { log.push_back("frame3"); }}});
  }
  // fillBindings needs the document from setDocument, since it checks each registered name and
  // type against the document's instances.
  void bind() {
    RT_BIND(Background);
    RT_BIND(Title);
    RT_BIND(Go);
    RT_BIND(Back);
    fillBindings();
  }
};

class TimelineTest : public ::testing::Test {
 protected:
  // Frame 1 holds Background and Title only, so after SetUp Go and Back are bound but not yet on
  // the stage.
  void SetUp() override {
    stage->addChild(screens);
    screens->setDocument(rt::StageDocument::parse(kDocument));
    screens->bind();
    screens->gotoAndStop(1);
  }
  std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(800, 600);
  std::shared_ptr<Screens> screens = std::make_shared<Screens>();
};

// Go first appears on frame 2 ("2-3"). Until then its field holds a stand-alone object, and a
// change to that object does not reach the instance made from the document.
TEST_F(TimelineTest, FieldsHoldAnObjectBeforeTheirInstanceIsMade) {
  ASSERT_TRUE(screens->Go);
  EXPECT_EQ(screens->Go->stage(), nullptr);
  screens->Go->visible = false;  // touching an absent instance changes nothing visible
  screens->gotoAndStop(2);
  EXPECT_TRUE(screens->Go->visible.get());
}

// Background is on every frame and Title is on [1, 2], so going from frame 1 to 2 keeps both,
// edits included. Frame 4 has neither Title nor Go; their fields still hold the removed objects.
// Returning to 2 builds new ones, and Title's text is back to "Hello".
TEST_F(TimelineTest, AFrameChangeMakesKeepsAndDropsInstances) {
  const auto background = screens->Background;
  const auto title = screens->Title;
  title->text = "changed";

  screens->gotoAndStop(2);
  EXPECT_EQ(screens->Background, background) << "on every frame: the same instance";
  EXPECT_EQ(screens->Title, title) << "on frames 1 and 2: kept as it was";
  EXPECT_EQ(screens->Title->text.get(), "changed");
  EXPECT_TRUE(screens->Go->stage());

  const auto go = screens->Go;
  screens->gotoAndStop(4);
  EXPECT_EQ(title->stage(), nullptr);
  EXPECT_EQ(screens->Go, go) << "a field keeps the instance that left";
  EXPECT_EQ(go->stage(), nullptr);

  screens->gotoAndStop(2);
  EXPECT_NE(screens->Go, go) << "coming back makes it fresh from the document";
  EXPECT_NE(screens->Title, title);
  EXPECT_EQ(screens->Title->text.get(), "Hello");
}

// "frame2 sees Go on" comes before "after", so the script ran inside gotoAndStop, with Go already
// staged.
TEST_F(TimelineTest, TheFrameScriptRunsInsideGotoAndStopWithTheFramesInstances) {
  screens->log.clear();
  screens->gotoAndStop(2);
  screens->log.push_back("after");
  EXPECT_EQ(screens->log, (std::vector<std::string>{"frame2 sees Go on", "after"}));
}

// A leaving instance's handler may move the timeline again: the later move wins, whole.
TEST_F(TimelineTest, AMoveFromALeavingInstancesHandlerTakesOver) {
  // Title is not on frame 4, so the move to 4 removes it and fires REMOVED_FROM_STAGE, whose
  // handler jumps to frame 1. The timeline ends on frame 1 with only Background and Title, and
  // Back, staged on frames 2-4, is absent.
  screens->gotoAndStop(2);
  screens->Title->addEventListener(rt::Event::REMOVED_FROM_STAGE,
                                   rt::Listener([this](rt::Event&) { screens->gotoAndStop(1); }, this, "back to 1"));
  screens->log.clear();
  screens->gotoAndStop(4);

  EXPECT_EQ(screens->currentFrame(), 1);
  QStringList onStage;
  for (const auto& c : screens->children()) onStage << c->name;
  EXPECT_EQ(onStage, (QStringList{"Background", "Title"}));
  EXPECT_EQ(screens->instance("Title"), screens->Title);
  EXPECT_TRUE(screens->Title->stage());
  EXPECT_FALSE(screens->Back->stage());
  // Frame scripts exist only at keys 1 and 2, that is frames 2 and 3.
  EXPECT_TRUE(screens->log.empty()) << "frame 4 has no script, frame 1 neither";
}

// Frame 3 holds Background, Go, Back and the unnamed Shape. The document order Background, Go,
// Back must hold among children, and a child added by code stays above all of them.
TEST_F(TimelineTest, InstancesKeepTheDocumentsPaintOrderAboveNothingTheCodeAdded) {
  auto mine = std::make_shared<rt::Sprite>();
  screens->addChild(mine);  // on top, as the game adds its pictures and lists
  screens->gotoAndStop(3);
  const int go = screens->getChildIndex(screens->Go.get());
  const int back = screens->getChildIndex(screens->Back.get());
  const int bg = screens->getChildIndex(screens->Background.get());
  EXPECT_LT(bg, go);
  EXPECT_LT(go, back);
  EXPECT_GT(screens->getChildIndex(mine.get()), back);
}

// The document's "visible": false, its format size and colour (written "#336699", read back as
// 0x336699), x and width each reach the built instance.
TEST_F(TimelineTest, TheDocumentSetsEachInstancesLook) {
  screens->gotoAndStop(2);
  EXPECT_FALSE(screens->Back->visible.get());
  EXPECT_EQ(screens->Title->format().size.value_or(0), 18);
  EXPECT_EQ(screens->Title->textColor(), 0x336699u);
  EXPECT_EQ(screens->Go->x.get(), 100);
  EXPECT_EQ(screens->Go->width(), 80);
}

// Missing names no document instance, and Title is a TextField in the document but declared here
// as a SimpleButton; both make fillBindings throw.
TEST(StageDocumentTest, BindingsAndMalformedDocumentsAreRefused) {
  auto doc = rt::StageDocument::parse(kDocument);
  {
    rt::DocumentTimeline t;
    std::shared_ptr<rt::SimpleButton> Missing;
    t.setDocument(doc);
    t.RT_BIND(Missing);
    EXPECT_THROW(t.fillBindings(), std::runtime_error);
  }
  {
    rt::DocumentTimeline t;
    std::shared_ptr<rt::SimpleButton> Title;  // a text field in the document
    t.setDocument(doc);
    t.RT_BIND(Title);
    EXPECT_THROW(t.fillBindings(), std::runtime_error);
  }
  // The refused documents are, in turn: text that is not JSON, a reversed range "3-1", frame 9 in
  // a 4-frame document, an unknown kind, a duplicated name, and an unreadable fill colour.
  const char* bad[] = {
      "not json",
      R"({"frames": 4, "instances": [{"name": "A", "frames": "3-1"}]})",
      R"({"frames": 4, "instances": [{"name": "A", "frames": [9]}]})",
      R"({"frames": 4, "instances": [{"name": "A", "kind": "Widget"}]})",
      R"({"frames": 4, "instances": [{"name": "A"}, {"name": "A"}]})",
      R"({"frames": 4, "instances": [{"name": "A", "shape": {"fill": "#zzz"}}]})",
  };
  for (const char* text : bad) EXPECT_THROW(rt::StageDocument::parse(text), std::runtime_error) << text;
}

}  // namespace
