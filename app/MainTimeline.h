#pragma once
// The game's one document class: the main timeline whose frames are the screens. It holds every
// stage instance by name, all session and game state, and every handler. Its methods are
// defined in the file of the feature they belong to (Startup.cpp, Screens.cpp, Exchange.cpp,
// Accounts.cpp, Notification.cpp, and game/...).

#include "Settings.h"

#include "display/DocumentTimeline.h"
#include "display/MovieClip.h"
#include "display/SimpleButton.h"
#include "display/TextField.h"
#include "display/TextFormat.h"
#include "events/Event.h"
#include "events/HTTPStatusEvent.h"
#include "events/IOErrorEvent.h"
#include "events/MouseEvent.h"
#include "events/TimerEvent.h"
#include "text/TextInput.h"
#include "xml/XML.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace rt {
class Loader;
class Sound;
class SoundChannel;
class Timer;
class URLLoader;
class URLRequest;
}  // namespace rt

namespace touchlist {
class ListItemEvent;
class TouchList;
}

namespace torvex {

namespace exchange {
struct Reply;
}

// A row of a game array: strings and numbers, as the game's arrays hold them.
using Row = QVariantList;
using Rows = QList<Row>;

class MainTimeline : public rt::DocumentTimeline {
 public:
  // The stage document must be set before the first frame is entered (start()).
  explicit MainTimeline(Settings settings = Settings::fromBuild());
  ~MainTimeline() override;

  // Loads the authoring document, binds the stage instances and enters frame 1.
  void start(std::shared_ptr<const rt::StageDocument> document);
  const Settings& settings() const { return settings_; }

  // ---- stage instances -------------------------------------------------------------------
  // Start-up and every screen
  std::shared_ptr<rt::MovieClip> IntroAnimationImg, TheMainbg, loadImg, AnimationImg;
  std::shared_ptr<rt::SimpleButton> SkipIntroBtn, BackBtn, NotificationImg, CloseNotificationBtn;
  std::shared_ptr<rt::TextField> DynamicTxt;
  // Sign-in, forgotten password, sign-up
  std::shared_ptr<rt::TextInput> EmailAddressTxtBx1, PasswordTxtBx1, EmailAddressTxtBx2, EmailAddressTxtBx3,
      PasswordTxtBx2, ReEnterPasswordTxtBx;
  std::shared_ptr<rt::SimpleButton> LoginBtn, SignUpNowBtn, IForgotMyPasswordLbl, BtnWeblink2, SendPasswordBtn,
      SignMeUpDalvaneBtn;
  // Main menu and the new-game panel
  std::shared_ptr<rt::SimpleButton> NewGameBtn, HighScoresBtn, CreditsBtn, LogOutBtn, ChangePassword5Btn, BtnWeblink,
      GameConfigurationImg, Player1Img, Player2Img, Player3Img, Player4Img, QuizBtn, ActionBtn, TenQuestionsBtn,
      OneHourBtn, GameConfigurationCloseBtn, p1hImg, p2hImg, p3hImg, p4hImg, QuizH, ActionH;
  std::shared_ptr<rt::MovieClip> BigWorldImg, SurfingAlienImg, OneHourH, TenQuestionsH;
  // Players' names and coins
  std::shared_ptr<rt::TextInput> InsertPlayerNameLbl;
  std::shared_ptr<rt::SimpleButton> InsertPlayerNameBtn, Yellowh, Redh, Blueh, Greenh;
  std::shared_ptr<rt::MovieClip> PlayerNameImg, BigYellowImg, BigRedImg, BigBlueImg, BigGreenImg, UsedYellowImg,
      UsedRedImg, UsedBlueImg, UsedGreenImg;
  // Game board
  std::shared_ptr<rt::SimpleButton> InsertPackBtn, GoBtn, MenuBtn, PauseGameBtn, StopGameBtn, CancelBtn, n1, n2, n3,
      n4, n5, n6, n7, n8, n9, n10, BlueB, YellowB, GreenB, RedB, BlueM, YellowM, GreenM, RedM, AnswerH;
  std::shared_ptr<rt::MovieClip> Cloud, Cloud2, QuestionBackgroundImg, loadQuestionImg, Alien1, BlockerImg,
      Blocker2Img, AlienHappy, AlienSparkles, AlienSuperHappy, AlienJumping, AlienWand, AlienJumping2, General,
      Incorrect1, AlienTsk;
  std::shared_ptr<rt::DisplayObject> InGameOptionsImg, GameOverImg, WinnerH;
  std::shared_ptr<rt::TextField> CloudTxt, questionTxt, option1Txt, option2Txt, option3Txt, BlueS, YellowS, GreenS,
      RedS, PlayerTurnTxt;
  // High scores
  std::shared_ptr<rt::TextField> nameLbl1, nameLbl2, nameLbl3, nameLbl4, nameLbl5, scoreLbl1, scoreLbl2, scoreLbl3,
      scoreLbl4, scoreLbl5;

  // ---- state, in declaration order ---------------------------------------------------------
  // Objects whose generated settings were applied, each with its frame number (weak keys).
  using WeakDictionary = std::map<std::weak_ptr<rt::DisplayObject>, int, std::owner_less<>>;
  WeakDictionary __setTabDict;
  WeakDictionary __setPropDict;
  std::shared_ptr<rt::Sound> sound;
  std::shared_ptr<rt::SoundChannel> soundChannel;
  std::shared_ptr<rt::Sound> _sound;
  std::shared_ptr<rt::Sound> _soundwrong;
  std::shared_ptr<rt::Sound> _soundright;
  std::shared_ptr<rt::MovieClip> MyInto;
  std::shared_ptr<rt::Timer> timer;
  rt::XML externalXML;
  std::shared_ptr<rt::URLLoader> loader;
  QString SecurityManagerURL;
  QString LoginUserID;
  bool LoggedIn = false;
  QString GameEngineURL;
  QString Operation;
  int PlayerCount = 0;
  QString GameID;
  bool Actions = false;
  rt::TextFormat myFormat;
  double Txty = std::numeric_limits<double>::quiet_NaN();
  int CategoryCount = 0;
  int PointCount = 0;
  Rows PlayNames;
  Rows Points;
  Rows Categories;
  QList<QStringList> Questions;
  QStringList SelectedCategories;
  Rows shuffledPoints;
  QStringList QuestionId;
  std::shared_ptr<touchlist::TouchList> touchList;
  int NumberOfPlayers = 0;
  QStringList CorrectReply;
  QStringList IncorrectReply;
  bool tenques = false;
  std::shared_ptr<rt::Loader> loaderImg;
  QString GameState;
  QString RedemptionQuestion;
  QString RedemptionPoints;
  QString RedemptionAction;
  QString RedemptionActionPoints;
  QString BonusQuestion;
  QVariant BonusQuestionPoints;  // untyped: starts undefined
  QString BonusAction;
  QString BonusPoints;
  bool children = false;
  bool CloudClick = false;
  int qOrder = 0;
  QString BASE64_CHARS;
  int PointCounter = 0;
  QString ImageText;
  QString ImageTextBonusQuestion;
  QString ImageTextRedemption;
  int CurrentPlayer = 0;
  QString QuestionPoints;
  int ic = 0;
  int QuestionsClicks = 0;
  QList<QList<double>> playpoints;
  QString CoinName;
  Rows HighScoresArr;

  // ---- start-up and sounds (Startup.cpp) -----------------------------------------------------
  void frame1();
  void frame12();
  void timing(rt::TimerEvent& e);
  void Skippy(rt::MouseEvent& e);
  void onSoundLoadComplete(rt::Event& e);
  void onSoundChannelSoundComplete(rt::Event& e);
  void buttonclick();
  void right();
  void wrong();

  // ---- screens and navigation (Screens.cpp) ------------------------------------------------
  void frame2();
  void frame3();
  void frame4();
  void frame5();
  void frame7();
  void __setProp_PasswordTxtBx1_Scene1_Layer7_1();
  void __setTab_EmailAddressTxtBx1_Scene1_Layer6_1();
  void __setTab_PasswordTxtBx1_Scene1_Layer7_1();
  void __setTab_LoginBtn_Scene1_Layer10_1();
  void fl_ClickToGoToAndStopAtForgotPassword(rt::MouseEvent& e);
  void fl_ClickToGoToAndStopAtSignUp(rt::MouseEvent& e);
  void TakeMeToTheInterweb(rt::MouseEvent& e);
  void BackClick(rt::MouseEvent& e);
  void fl_ClickToGoToWebPage_10(rt::MouseEvent& e);
  void HighScores(rt::MouseEvent& e);
  void Credits(rt::MouseEvent& e);
  void ChangePasswordClick(rt::MouseEvent& e);

  // ---- notification panel and busy indicator (Notification.cpp) -----------------------------
  void DisplayResult(const QString& code, const QString& message, int frame);
  void fl_ClickToCloseNotification4(rt::MouseEvent& e);
  void LoadSWF(bool show);

  // ---- service exchange (Exchange.cpp) -------------------------------------------------------
  void loaderComplete(rt::Event& e);
  void errorHandler(rt::IOErrorEvent& e);
  void httpStatusHandler(rt::HTTPStatusEvent& e);
  // The one completion handler on the loader: installing one removes the others.
  void setCompletionHandler(const rt::Listener& handler);
  // POST the envelope to a service on the shared loader, with the exchange's listeners.
  void post(const QString& url, const rt::XML& envelope, bool showBusy, const rt::Listener& onComplete);

  // ---- accounts (Accounts.cpp) ---------------------------------------------------------------
  void LoginClick(rt::MouseEvent& e);
  rt::XML LoginRq(const QString& email, const QString& password);
  void LoginResponse(const rt::XML& reply);
  void DisplayResultLogin(const QString& code, const QString& message, int frame);
  void LogOutClick(rt::MouseEvent& e);
  rt::XML LogOutRq(const QString& userId);
  void loaderCompleteLogOut(rt::Event& e);
  void LogOutResponse(const rt::XML& reply);
  void SignMeUpClick(rt::MouseEvent& e);
  rt::XML RegisterRq(const QString& email, const QString& password);
  void loaderCompleteRegistration(rt::Event& e);
  void RegisterResponse(const rt::XML& reply);
  void ClickToSendPassword(rt::MouseEvent& e);
  rt::XML SendPasswordRq(const QString& email);
  void loaderCompleteSendPassword(rt::Event& e);
  void SendPasswordResponse(const rt::XML& reply);

  // ---- new-game panel and new game (game/setup/NewGame.cpp) ------------------------------------
  void GameInProgress(rt::MouseEvent& e);
  rt::XML GameInProgressRq(const QString& userId);
  void GameInProgressResponse(const rt::XML& reply);
  void DisplayResultGameInProgress(const QString& code, const QString& isGameInProgress);
  void StartNewGame();
  rt::XML StartNewGameRq(const QString& userId);
  void StartNewGameResponse(const rt::XML& reply);
  void DisplayResultStartNewGame(const QString& code, const QString& gameId);
  void Player1Click(rt::MouseEvent& e);
  void Player2Click(rt::MouseEvent& e);
  void Player3Click(rt::MouseEvent& e);
  void Player4Click(rt::MouseEvent& e);
  void QuizBtnClick(rt::MouseEvent& e);
  void ActionBtnClick(rt::MouseEvent& e);
  void OneHourBtnClick(rt::MouseEvent& e);
  void TenQuestionsBtnClick(rt::MouseEvent& e);
  void ConfigClick(rt::MouseEvent& e);

  // ---- players and coins (game/setup/Players.cpp) ---------------------------------------------
  void frame8();
  void __setProp_InsertPlayerNameLbl_Scene1_Text_7();
  void MouseDownHandlerGreenImg(rt::MouseEvent& e);
  void MouseDownHandlerBlueImg(rt::MouseEvent& e);
  void MouseDownHandlerRedImg(rt::MouseEvent& e);
  void MouseDownHandlerYellowImg(rt::MouseEvent& e);
  void LoadPlayers(rt::MouseEvent& e);
  rt::XML LoadPlayersRq(const QString& count, const QString& gameId);
  void LoadPlayersResponse(const rt::XML& reply);
  void DisplayResultLoadPlayers(const QString& code);

  // ---- categories and game session (game/setup/Categories.cpp) --------------------------------
  void GetUserAvailablePack();
  rt::XML GetUserAvailablePackRq(const QString& userId);
  void GetUserAvailablePackResponse(const rt::XML& reply);
  void DisplayResultGetUserAvailablePack(const QString& code);
  void handlelistItemSelected(touchlist::ListItemEvent& e);
  void LoadCategories(const QString& name);
  void InsertPackClose(rt::MouseEvent& e);
  void StartGameSession();
  rt::XML StartGameSessionRq();
  void StartGameSessionResponse(const rt::XML& reply);
  void DisplayResultStartGameSession(const QString& code);

  // ---- board screen and board (game/play/Board.cpp) -------------------------------------------
  void frame6();
  void GetBoard();
  rt::XML GetBoardRq();
  void GetBoardResponse(const rt::XML& reply);
  void DisplayResultGetBoard(const QString& code);
  void randomize();
  // The board and the session share the loader: runs `next` at once, or, while the board's
  // reply is still awaited, once it has been read (or has failed).
  void afterBoard(std::function<void()> next);

  // ---- turn engine (game/play/Turns.cpp) ------------------------------------------------------
  void startgame(rt::MouseEvent& e);
  void CloudD(rt::MouseEvent& e);
  void CloudD2(rt::MouseEvent& e);
  void GameStart();
  void Bead(int point, const QString& colour);
  void PlPoints();
  void StartUp();

  // ---- questions and pictures (game/play/Questions.cpp) ---------------------------------------
  void GetQuestion(const QString& questionId);
  rt::XML GetQuestionRq(const QString& questionId);
  void GetQuestionResponse(const rt::XML& reply);
  void DisplayResultGetQuestion(const QString& code, const QString& question, const QString& questionPoints,
                                const QString& redemptionQuestion, const QString& redemptionPoints,
                                const QString& bonusAction, const QString& bonusPoints, const QString& bonusQuestion,
                                const QString& bonusQuestionPoints, const QString& redemptionAction,
                                const QString& redemptionActionPoints);
  QByteArray decodeToByteArray(const QString& text);

  // ---- answers and scoring (game/play/Answers.cpp) --------------------------------------------
  void option1(rt::MouseEvent& e);
  void option2(rt::MouseEvent& e);
  void option3(rt::MouseEvent& e);
  void RandomCorrect();
  void RandomIncorrect();
  void ClearAliens();
  void delayedFunctionCall(int delayMs, const rt::Listener& callback);
  void EndQuestion();

  // ---- follow-up rounds and rating (game/play/FollowUpRounds.cpp) -----------------------------
  void Checker();
  void BonusQuesti();
  void RedemptionFunction();
  void BonusF();
  void RedeemAct();
  void tn1(rt::MouseEvent& e);
  void tn2(rt::MouseEvent& e);
  void tn3(rt::MouseEvent& e);
  void tn4(rt::MouseEvent& e);
  void tn5(rt::MouseEvent& e);
  void tn6(rt::MouseEvent& e);
  void tn7(rt::MouseEvent& e);
  void tn8(rt::MouseEvent& e);
  void tn9(rt::MouseEvent& e);
  void tn10(rt::MouseEvent& e);

  // ---- in-game menu and end of game (game/play/EndOfGame.cpp) ---------------------------------
  void MenuBt(rt::MouseEvent& e);
  void Cancell(rt::MouseEvent& e);
  void Pause(rt::MouseEvent& e);
  void StopGameBt(rt::MouseEvent& e);
  void DisplayHighScores();
  void UpdateHighScores();
  rt::XML UpdateHighScoresRq(const QString& userId);
  void UpdateHighScoresResponse(const rt::XML& reply);
  void DisplayResultUpdateHighScores(const QString& code, const QString& message);
  void EndGame();
  rt::XML EndGameRq(const QString& userId, const QString& gameId);
  void EndGameResponse(const rt::XML& reply);
  void DisplayResultEndGame(const QString& code, const QString& message);

  // ---- high scores (game/play/HighScores.cpp) -------------------------------------------------
  void frame10();
  void GetHighScores();
  rt::XML GetHighScoresRq(const QString& userId);
  void GetHighScoresResponse(const rt::XML& reply);
  void DisplayResultGetHighScores(const QString& code);

 private:
  void bindInstances();
  // Applies a generated setting once per instance while it stays on that frame.
  static bool firstTimeOn(WeakDictionary& dict, const std::shared_ptr<rt::DisplayObject>& object, int frame);
  // A text input's generated settings: editable, enabled, unrestricted, empty and shown.
  static void applyInputSettings(rt::TextInput& input, bool password, int maxChars);
  // Shows the panel with the message at x 280; its y is the caller's.
  void showNotification(const QString& message);
  // Hides the notification panel the way the back button does (text y unchanged).
  void hideNotificationForBack();
  // The account requests' own completion handlers: parse the reply, read it with `reader`.
  void readAccountReply(rt::Event& e, void (MainTimeline::*reader)(const rt::XML&));
  // A game-service request whose values are plain texts, built from its template and logged.
  rt::XML gameRequest(const QString& requestName, const QList<QPair<QString, QString>>& values);
  // A game-service sender's last steps: the operation recorded, the request posted with the busy
  // indicator, the dispatcher its completion handler.
  void sendGameRequest(const QString& operation, const rt::XML& request);
  // Reads a game-service reply element (see exchange::read).
  exchange::Reply readGameReply(const rt::XML& reply, const QString& replyName) const;
  // The turn line above the question: "- " + the current player's name + "'s Turn -" + suffix.
  QString turnLine(const QString& suffix) const;

  // ---- game setup (game/setup/) ---------------------------------------------------------------
  // A player-count button of the new-game panel.
  void choosePlayers(int players);
  // A coin picker: takes the coin unless an earlier player has it.
  void pickCoin(const QString& colour);
  // The players request: its log lines (each name and colour, the request) and its sending.
  void sendPlayers();
  // Told by the exchange when a request ended with no reply the game could read (a transport
  // error, an HTTP error status, an unreadable reply, the time-out).
  void playersUnanswered();
  // Where the players request stands; the next press sends it again only once it is Unanswered.
  enum class PlayersRequest { None, UnderWay, Unanswered };
  PlayersRequest playersRequest_ = PlayersRequest::None;
  // The id the category list chooses for a row's name: the first category of that name, as a
  // whole number in decimal text ("0" when none).
  QString categoryIdOf(const QString& name) const;

  // ---- board (game/play/Board.cpp) ------------------------------------------------------------
  // The board reply is awaited; what waits for it.
  void boardSettled();
  bool boardPending_ = false;
  std::function<void()> afterBoard_;

  // ---- turns, questions and pictures (game/play/Turns.cpp, Questions.cpp) ---------------------
  struct CoinPieces {
    std::shared_ptr<rt::SimpleButton> coin, marker;
    std::shared_ptr<rt::TextField> label;
  };
  CoinPieces coinPieces(const QString& colour);
  // The picture step of every question and action: decoded, loaded and put on top at (600, 350),
  // shown once decoded; an empty or unreadable one shows nothing. `marks` are the debug-log lines
  // before decoding, after it, at the position, after the load starts and once on the list.
  void showPicture(const QString& base64, const QStringList& marks);
  void pictureDecoded(rt::Event& e);
  void pictureUnreadable(rt::IOErrorEvent& e);

  // ---- answers, follow-up rounds, end of game (Answers.cpp, FollowUpRounds.cpp, EndOfGame.cpp) -
  // An answer: the option of row k (0 = A) tapped.
  void answer(int k);
  // The right answer's feedback on option k, and the wrong answer's for the flag column in use.
  void praise(int k);
  void consolation(int column);
  std::shared_ptr<rt::TextField>& optionTxt(int k);
  // The current player's score plus the points, as a number.
  void addToScore(const QVariant& points);
  // Stops the end of a question still pending after an answer, so it can undo nothing.
  void cancelPendingEndQuestion();
  // A follow-up round's picture, its text logged first.
  void showFollowUpPicture(const QString& base64, bool bonusSteps);
  // Takes the question picture off the display list, if it is there.
  void takePictureOff();
  // Shows a follow-up question from its texts, points, answer column and picture.
  void followUpQuestion(const QString& round, const QString& question, const QString& points, int answerColumn,
                        const QString& picture, bool bonusSteps, const std::shared_ptr<rt::MovieClip>& alien);
  // Shows an action to rate, with its picture and alien.
  void actionRound(const QString& round, const QString& action, const QString& picture,
                   const std::shared_ptr<rt::MovieClip>& alien);
  void rate(int points);
  // Takes the rating buttons, the prompt and the second blocker off the stage.
  void clearRatingControls();
  // The delayed calls still pending (each answer's end of question).
  QList<std::shared_ptr<rt::Timer>> delayedCalls_;

  Settings settings_;
};

}  // namespace torvex
