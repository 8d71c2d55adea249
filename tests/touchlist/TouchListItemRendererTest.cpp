// The row on its own: looks, label, mark, events and teardown.

#include "TouchListFixture.h"

#include "events/MouseEvent.h"

namespace touchlist::tests {
namespace {

// Rows built on their own, outside any list, with trace lines captured so each test can check what
// a call logged.
class Row : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::traceLog::startCapture();
    rt::traceLog::clear();
    row = std::make_shared<ProbeRow>();
  }
  void TearDown() override { rt::traceLog::stopCapture(); }

  void size(double w, double h) {
    row->setItemWidth(w);
    row->setItemHeight(h);
  }
  // The row's one filled area.
  const rt::Graphics::Item& filled() const {
    // Scans in drawing order and returns the first filled item; throwing makes a test fail rather
    // than read a fill that is not there.
    for (const auto& i : row->graphics().items())
      if (i.fill.kind != rt::Graphics::Fill::None) return i;
    throw std::runtime_error("no filled area");
  }
  const rt::Graphics::Fill& fill() const { return filled().fill; }

  std::shared_ptr<ProbeRow> row;
};

TEST_F(Row, StartsPlainWithANullLabelInTheRowsFont) {
  rt::TextField* label = row->label();
  ASSERT_TRUE(label);
  EXPECT_EQ(row->getChildAt(0).get(), label);
  EXPECT_EQ(label->text.get(), "null");
  EXPECT_FALSE(label->mouseEnabled.get());
  const rt::TextFormat& f = label->format();
  EXPECT_EQ(f.font.value_or(""), "Papyrus");
  EXPECT_EQ(f.size.value_or(0), 24);
  EXPECT_EQ(f.color.value_or(0), 0x0099FFu);
  EXPECT_TRUE(f.bold.value_or(false));
  EXPECT_EQ(label->defaultTextFormat().color.value_or(0), 0x0099FFu);
  EXPECT_FALSE(f.align.has_value());

  // Width and height are still 0: the outline is empty and only the label shows.
  EXPECT_TRUE(row->graphics().bounds().isEmpty());
  EXPECT_EQ(lookOf(*row), Look::Plain);
  EXPECT_TRUE(row->filters().empty());
  EXPECT_EQ(row->mark(), 0);
  // Only the press listener exists before any highlight; the release listener comes with
  // selectItem.
  EXPECT_TRUE(row->hasEventListener(rt::MouseEvent::MOUSE_DOWN));
  EXPECT_FALSE(row->hasEventListener(rt::MouseEvent::MOUSE_UP));

  // The shadow is built up front but not applied: filters() stays empty until selectItem.
  ASSERT_TRUE(row->filter());
  const rt::DropShadowFilter& s = *row->filter();
  EXPECT_EQ(s.distance, 3);
  EXPECT_EQ(s.angle, 90);
  EXPECT_EQ(s.color, 0xFFFFFFu);
  EXPECT_EQ(s.alpha, 0);
  EXPECT_EQ(s.blurX, 8);
  EXPECT_EQ(s.blurY, 8);
  EXPECT_EQ(s.strength, 1);
  EXPECT_EQ(s.quality, 2);
}

TEST_F(Row, LabelIsCentredInTheRowAndTheOutlineGivesItsHeight) {
  size(460, 80);
  row->setData(QStringLiteral("Space"));
  rt::TextField* label = row->label();
  const double th = label->textHeight();
  ASSERT_GT(th, 0);
  EXPECT_EQ(label->text.get(), "Space");
  EXPECT_EQ(label->x.get(), 0);
  // The label is centred on the row's middle, 40 for a height of 80; a text height of 30 would
  // give y 25.
  EXPECT_EQ(label->y.get(), 40 - th / 2);
  EXPECT_EQ(label->width(), 450);
  EXPECT_EQ(label->height(), th);
  EXPECT_EQ(row->height(), 80);
  // The outline spans the whole item box at the origin, and that is what gives the row its height
  // of 80.
  EXPECT_EQ(row->graphics().bounds(), QRectF(0, 0, 460, 80));
}

TEST_F(Row, DataShowsItsTextForm) {
  // Each value with the text its label should show: an empty value and a null both read null, and
  // numbers and booleans show their text form.
  const std::pair<QVariant, QString> cases[] = {
      {QVariant(), "null"},
      {QVariant::fromValue(nullptr), "null"},
      {QStringLiteral("Animals"), "Animals"},
      {3.5, "3.5"},
      {42, "42"},
      {true, "true"},
  };
  for (const auto& [value, text] : cases) {
    row->setData(value);
    EXPECT_EQ(row->label()->text.get(), text) << text.toStdString();
  }
}

TEST_F(Row, SettersLogAndRedrawPlainKeepingTheMark) {
  size(460, 80);
  // toggleMark then unselectItem leaves the row marked, the look each case below is compared
  // against.
  row->toggleMark();
  row->unselectItem();
  ASSERT_EQ(lookOf(*row), Look::Marked);

  struct Case {
    const char* line;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"draw width", [&] { row->setItemWidth(300); }},
      {"draw height", [&] { row->setItemHeight(60); }},
      {"draw data", [&] { row->setData(QStringLiteral("Music")); }},
  };
  for (const auto& c : cases) {
    // Each case starts from the marked look, so a Plain result shows the setter itself redrew.
    row->unselectItem();
    rt::traceLog::clear();
    c.set();
    // Each setter writes exactly one trace line naming what it drew for.
    EXPECT_EQ(rt::traceLog::lines(), QStringList{c.line});
    EXPECT_EQ(lookOf(*row), Look::Plain) << c.line;
    // The mark survives the plain redraw, and the next unselectItem brings the Marked look back.
    EXPECT_EQ(row->mark(), 1) << c.line;
  }
  row->unselectItem();
  EXPECT_EQ(lookOf(*row), Look::Marked);

  rt::traceLog::clear();
  row->setIndex(7);
  EXPECT_EQ(row->index(), 7);
  EXPECT_TRUE(rt::traceLog::lines().isEmpty());
  EXPECT_EQ(lookOf(*row), Look::Marked);  // no redraw
}

TEST_F(Row, HighlightCoversTheRowWithTheShadowWithoutFlippingTheMark) {
  size(460, 80);
  rt::traceLog::clear();
  // selectItem covers the full box with a white fill at alpha 0 and applies the stored shadow,
  // leaving the mark at 0.
  row->selectItem();
  EXPECT_EQ(lookOf(*row), Look::Highlighted);
  EXPECT_EQ(filled().path.boundingRect(), QRectF(0, 0, 460, 80));
  EXPECT_EQ(fill().color.rgb(), 0xFFFFFFFFu);
  ASSERT_EQ(row->filters().size(), 1u);
  EXPECT_EQ(row->filters()[0].distance, 3);
  EXPECT_TRUE(row->hasEventListener(rt::MouseEvent::MOUSE_UP));
  EXPECT_EQ(rt::traceLog::lines(), QStringList{"noticable trace"});
  EXPECT_EQ(row->mark(), 0);

  // Because the mark stayed 0, unselecting gives the unmarked gradient; only the release listener
  // is removed.
  row->unselectItem();
  EXPECT_EQ(lookOf(*row), Look::Unmarked);
  EXPECT_EQ(row->filters().size(), 1u);  // left as they are
  EXPECT_FALSE(row->hasEventListener(rt::MouseEvent::MOUSE_UP));
}

TEST_F(Row, MarkedAndUnmarkedGradientsUseTheRowsBoxTurnedNinetyRadians) {
  size(460, 80);
  // unselectItem on a row never selected still draws, choosing the gradient by the mark alone.
  row->unselectItem();  // never highlighted: harmless, unmarked
  ASSERT_EQ(lookOf(*row), Look::Unmarked);
  {
    const auto& f = fill();
    EXPECT_EQ(f.colors[1].rgb(), 0xFFAFF44Du);
    EXPECT_EQ(f.colors[1].alpha(), 0);
    // Ratios 0 and 255 spread the two colours over the whole gradient, whose box is the row's own
    // 460 by 80 at the origin with rotation 90.
    EXPECT_EQ(f.ratios, (std::vector<double>{0, 255}));
    EXPECT_EQ(f.matrix.boxWidth, 460);
    EXPECT_EQ(f.matrix.boxHeight, 80);
    EXPECT_EQ(f.matrix.rotation, 90);
    EXPECT_EQ(f.matrix.tx, 0);
    EXPECT_EQ(f.matrix.ty, 0);
    EXPECT_EQ(filled().path.boundingRect(), QRectF(0, 0, 460, 80));
  }

  row->toggleMark();
  row->unselectItem();
  ASSERT_EQ(lookOf(*row), Look::Marked);
  const auto& f = fill();
  EXPECT_EQ(f.colors[1].rgb(), 0xFFE6E6E6u);
  EXPECT_EQ(f.colors[1].alpha(), 255);
  EXPECT_EQ(f.matrix.rotation, 90);
  EXPECT_EQ(f.matrix.boxWidth, 460);
  const QPainterPath& path = filled().path;
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 460, 80));
  EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));  // rounded corner
  EXPECT_TRUE(path.contains(QPointF(10, 10)));
}

TEST_F(Row, PressAndHighlightedReleaseSendTheRowToItsList) {
  // A stage is needed for pointer hit-testing; the row is the only thing on it.
  auto stage = std::make_shared<rt::Stage>();
  size(460, 80);
  row->setData(QStringLiteral("Space"));
  stage->addChild(row);

  std::vector<std::pair<QString, std::shared_ptr<ITouchListItemRenderer>>> got;
  bool bubbles = true, cancelable = true;
  const rt::Listener record(
      [&](rt::Event& e) {
        auto& item = dynamic_cast<ListItemEvent&>(e);
        got.emplace_back(item.type, item.renderer);
        bubbles = item.bubbles;
        cancelable = item.cancelable;
      },
      this, "record");
  row->addEventListener(ListItemEvent::ITEM_PRESS, record);
  row->addEventListener(ListItemEvent::ITEM_SELECTED, record);

  // A plain row shows only its label, so only the label's band takes presses.
  stage->pointerDown(QPointF(400, 70));
  stage->pointerUp(QPointF(400, 70));
  // y 70 lies below the label's band, which is centred on y 40, so this press reaches nothing.
  EXPECT_TRUE(got.empty());
  stage->pointerDown(QPointF(400, 40));  // on the label, which passes presses to its row
  stage->pointerUp(QPointF(400, 40));
  // Only the press is reported: with no highlight there is no release listener, so pointerUp sends
  // nothing.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "itemPressed");
  EXPECT_EQ(got[0].second, row);
  // Row events are sent neither bubbling nor cancelable.
  EXPECT_FALSE(bubbles);
  EXPECT_FALSE(cancelable);

  row->selectItem();  // the highlight covers the whole row
  stage->pointerDown(QPointF(400, 70));
  stage->pointerUp(QPointF(400, 70));
  // Both events come now: index 1 is the press and index 2 the selection sent by the release
  // listener that selectItem added.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].first, "itemSelected");
  EXPECT_EQ(got[2].second, row);
  stage->removeChild(row);
}

TEST_F(Row, LeavingTheStageDestroysIt) {
  auto stage = std::make_shared<rt::Stage>();
  size(460, 80);
  row->setData(QStringLiteral("Space"));
  // Selected, so teardown has a highlight, a shadow and a release listener to undo.
  row->selectItem();
  stage->addChild(row);
  rt::traceLog::clear();

  stage->removeChild(row);
  // Leaving the stage runs the teardown, which logs a single destroy line.
  EXPECT_EQ(rt::traceLog::lines(), QStringList{"destroy"});
  EXPECT_EQ(row->numChildren(), 0);
  EXPECT_FALSE(row->label());
  EXPECT_FALSE(row->filter());
  EXPECT_FALSE(row->ready());
  EXPECT_FALSE(row->data().isValid());
  EXPECT_EQ(lookOf(*row), Look::Nothing);
  EXPECT_TRUE(row->filters().empty());
  EXPECT_FALSE(row->hasEventListener(rt::MouseEvent::MOUSE_UP));
  EXPECT_FALSE(row->hasEventListener(rt::Event::REMOVED_FROM_STAGE));
  // The press listener is the one thing teardown leaves in place.
  EXPECT_TRUE(row->hasEventListener(rt::MouseEvent::MOUSE_DOWN));

  // Setters only store now.
  row->setData(QStringLiteral("Music"));
  row->setItemHeight(60);
  EXPECT_EQ(row->data().toString(), "Music");
  EXPECT_EQ(row->itemHeight(), 60);
  EXPECT_EQ(lookOf(*row), Look::Nothing);
  // A highlight on a destroyed row shows no filter and does not fail.
  row->selectItem();
  // With the shadow dropped there is nothing to apply, so filters() stays empty.
  EXPECT_TRUE(row->filters().empty());
}

}  // namespace
}  // namespace touchlist::tests
