/*
 * Holds the words and sentences from which reflective sample prose can be put together, as
 * constant arrays in an unnamed namespace, and hands them out through small functions. Many
 * entries carry marks in braces, such as {T} or {W}, that stand for a word or phrase still to be
 * put in; nothing here fills them or picks an entry, so both are up to the caller. The scene
 * arrays and the rare-word sentences are reached only through the tables that group them. The data
 * never changes, so the functions can be called in any order.
 */
#include "phrasetables.h"

namespace {
// None of these six is in otherThemeTable or virtueTable, so a theme drawn here never meets itself
// in a word from those. The words are lower case: a sentence that opens with one needs 'mercy'
// raised to 'Mercy'.
constexpr const char *keyThemeTable[] = {"unity", "love", "justice", "mercy", "light", "prayer"};

// Every theme is a singular noun without an article, because the sentences go on with 'is',
// 'grows' or 'it'. '{T} is a seed' takes 'trust' but would break with a plural.
constexpr const char *otherThemeTable[] = {"patience",  "service",   "silence",  "hope",     "humility",
                                           "gratitude", "forgiveness", "stillness", "trust",   "joy",
                                           "kindness",  "peace",     "faithfulness", "gentleness", "courage"};

// Twelve of these fifteen words are also in otherThemeTable; only simplicity, honesty and
// attention are not. A theme and a virtue drawn independently can therefore be the same word, and
// '{T} is the quiet companion of {V}' would read 'Hope is the quiet companion of hope'.
constexpr const char *virtueTable[] = {"patience", "humility", "gentleness", "courage",      "hope",
                                       "gratitude", "stillness", "kindness", "faithfulness", "simplicity",
                                       "trust",    "joy",       "peace",     "honesty",      "attention"};

// The scene arrays, from here to orchardScenes, hold finished sentences without marks. No line
// leans on the one before it, so they can be used as they stand and in any order.
constexpr const char *gardenScenes[] = {
    "Early in the morning the garden is still wet with dew, and every leaf holds a small bead of water.",
    "The beans have climbed halfway up their poles, and the bees go from flower to flower without hurry.",
    "Someone has left a trowel by the gate, its handle worn smooth by years of hands.",
    "Weeds come back whatever we do, and so the work of the garden is never finished.",
    "The oldest apple tree still bears, though it leans now towards the wall as if to rest against it.",
    "Nothing in a garden is hurried; the seed keeps its own counsel in the dark soil until it is ready.",
    "A blackbird follows the spade, waiting for whatever the turned earth will give it.",
    "By the end of summer the paths have almost disappeared under the spreading squash leaves.",
    "The roses by the shed were planted by a woman who has been dead for thirty years, and they still flower.",
};

// The comma after each string matters: without it the compiler joins two neighbours into one
// entry, with no space between them and no error, and the table is one line shorter.
constexpr const char *riverScenes[] = {
    "The river is brown after the spring rains and carries whole branches down towards the mill.",
    "At the bend the water slows, and a heron stands there as though it had always stood there.",
    "A river never argues with the stones; it goes round them, and in time it shapes them.",
    "Children drop sticks from the bridge and run to the other side to see them come through.",
    "The ferryman has crossed this water every day for forty years and still watches it closely.",
    "Where the two streams meet below the village, the water is troubled for a while and then runs on as one.",
    "In a dry summer the river shrinks to a thread between the stones, and yet it does not stop.",
    "The willows along the bank trail their branches in the current as if they were feeling for something.",
};

constexpr const char *dawnScenes[] = {
    "Before dawn the sky over the hills turns from grey to the colour of pearl.",
    "The first bird begins before there is anything to see, as if it were singing the morning into being.",
    "In the early hour the house is quiet, and the kettle is the loudest thing in it.",
    "The frost on the fields catches the first rays of the sun and gives them back a hundredfold.",
    "At dawn the baker is already at work, and the street smells of warm bread before anyone is awake.",
    "A cockerel calls from a farm across the valley, and another answers from further off.",
    "The mist lies in the hollows of the fields like milk in a saucer, and then it is gone.",
    "Morning comes slowly in winter, but it comes, and the window turns from black to blue.",
};

// Seven lines, so the last index is 6. An index of 7, good for dawnScenes, would run past the end
// here.
constexpr const char *kitchenScenes[] = {
    "Bread is rising under a cloth on the table, and the whole room smells of it.",
    "My grandmother kept a chipped blue bowl by the stove and would not hear of replacing it.",
    "The window over the sink looks out on a brick wall, and yet she always said it was the best view in the house.",
    "There is a chair by the fire that no one sits in without first asking whether it is free.",
    "The kettle sings, the cups are set out, and for a little while there is nothing else that needs doing.",
    "Someone has left a jar of wild flowers on the table, and no one knows who.",
    "On washing day the kitchen steams like a laundry, and the children are sent out to play.",
};

// Apostrophes are the plain ASCII one, here and in the other arrays, so a search for It's as typed
// on a keyboard matches the text.
constexpr const char *roadScenes[] = {
    "The road over the hill is steep at first and then runs level between hedges of hawthorn.",
    "A traveller who walks it in the heat soon learns to rest in the shade of the chestnut trees.",
    "Old milestones stand along the verge, green with moss, counting miles that no one measures any more.",
    "At the top of the pass there is a stone bench, and from there the whole valley lies open.",
    "The road is rutted from the carts, and in the ruts the rain collects and reflects the sky.",
    "Halfway along there is a spring where walkers stop to drink, and someone has left a tin cup on a chain.",
    "It's a long way to the next village, but the road is kind to anyone who does not hurry.",
};

constexpr const char *marketScenes[] = {
    "On market day the square fills with voices, with crates of onions and bolts of cloth.",
    "A man selling bread gives the broken loaves to whoever asks for them at the end of the day.",
    "Church bells and car horns mingle over the rooftops, and nobody seems to mind either.",
    "In the crowd a little girl holds tight to her father's coat and looks up at everything.",
    "The fishmonger calls out his prices in a voice that carries across three streets.",
    "When the stalls are packed away, the square is swept, and the pigeons take it back.",
    "Two old men play draughts on an upturned barrel, and neither has won a game in weeks.",
};

constexpr const char *shoreScenes[] = {
    "The tide goes out a long way here, leaving the sand ribbed and shining.",
    "Fishing boats come in at evening with gulls wheeling and crying behind them.",
    "An old woman walks the tideline every morning, gathering driftwood for her stove.",
    "The sea is never the same two days together, and yet it is always the sea.",
    "Out past the harbour wall a single buoy rocks on the swell, ringing its bell.",
    "The wind off the water smells of salt and weed, and it goes right through a winter coat.",
    "Children build castles below the high-water mark and do not seem to mind that the tide will take them.",
};

// One of five scene arrays with only six lines, the fewest there are. A caller that wants no line
// twice can take at most six from it.
constexpr const char *winterScenes[] = {
    "Snow has fallen in the night, and the whole world has gone quiet under it.",
    "The birds come to the sill for crumbs, and we have learned to leave them some each morning.",
    "In the long evenings the lamp is lit early, and the family gathers close to it.",
    "The pond has frozen at the edges, and the ducks keep a small circle of open water by swimming in it all day.",
    "Under the snow the fields are resting, and nothing is lost that will not come back in spring.",
    "Footprints cross the white yard to the woodshed and back again, and that is all the news there is.",
};

constexpr const char *nightScenes[] = {
    "The stars come out one by one over the barn, the brightest first.",
    "At night the house creaks as it cools, like an old ship riding at anchor.",
    "A dog barks far off and another answers, and then the quiet is deeper than before.",
    "The moon rises late behind the poplars and throws their long shadows across the lane.",
    "In the small hours the mind wanders, and it is good to have somewhere quiet to bring it back to.",
    "From the hill the lamps of the town look like a handful of embers scattered in a dark field.",
};

constexpr const char *heartScenes[] = {
    "There is a room in the heart that we seldom enter, and it is often the quietest room of all.",
    "The heart keeps its own time, now racing, now slow, and it is not always wise to follow it.",
    "A heart that has been broken and mended is often wider than it was before.",
    "The heart's first answer is not always its truest; it is worth waiting for the second.",
    "We carry in the heart the faces of everyone who has ever been kind to us, whether we know it or not.",
    "Some hearts are like houses with the door always open, and the whole street comes in to warm itself.",
};

constexpr const char *soulScenes[] = {
    "The soul is like a house with many windows, and some of them we keep shuttered for years.",
    "It's said that the soul grows in secret, the way roots grow under the frozen ground.",
    "The soul's hunger is quieter than the body's, and so it is easier to ignore.",
    "There are seasons of the soul as there are seasons of the year, and none of them lasts for ever.",
    "A soul at rest is not an empty soul; it is a full one that has stopped spilling over.",
    "We do not see the soul grow, any more than we see a child grow, until one day we notice it.",
};

// A new scene array also has to be entered in settingTable. Left out there it is reached by
// nothing, since the scene arrays have no function of their own.
constexpr const char *orchardScenes[] = {
    "In autumn the orchard is heavy with pears, and the wasps grow drowsy on the fallen fruit.",
    "The ladder still stands against the old tree where it was left at dusk.",
    "The grafts my father made forty years ago still bear, each branch a different apple.",
    "Between the rows the grass is long, and the sheep are let in to keep it down after the harvest.",
    "Every tree in the orchard was planted by someone who knew they might not live to taste its fruit.",
    "In blossom time the whole hillside is white, and it lasts no more than a week.",
};

constexpr PhraseTables::Table settingTable[] = {
    gardenScenes, riverScenes,  dawnScenes, kitchenScenes, roadScenes, marketScenes,
    shoreScenes,  winterScenes, nightScenes, heartScenes,  soulScenes, orchardScenes,
};

// Each line looks back at something just described ('such things', 'places like this', 'watching
// it') and ties it to {T}. It makes sense only after a scene; at the head of a paragraph it would
// point at nothing.
constexpr const char *bridgeTable[] = {
    "Such things have been teaching me about {T}.",
    "Perhaps this is what {T} looks like when no one is watching.",
    "I thought of {T} as I stood there, and of how little I understand it.",
    "It is in places like this that {T} becomes something more than a word.",
    "There is a lesson about {T} here, if we are patient enough to learn it.",
    "Watching it, I began to wonder whether {T} is not simpler than we make it.",
    "None of this is remarkable, and that is exactly why it speaks of {T}.",
    "So much of {T} is hidden in ordinary mornings like this one.",
};

// Every line names {T}, and three also take {V}: the seed, the quiet companion and 'what we call
// {T} in others'. An entry is not always one sentence: '{T} does not shout. It waits at the edge
// of the day...' is two, so counting entries does not count sentences.
constexpr const char *reflectionTable[] = {
    "{T} is not something we make; it is something we make room for.",
    "We speak of {T} as though it were rare, yet it is everywhere for those who stop to look.",
    "Perhaps {T} begins in small things: a door held open, a word held back, a cup of water given before it is asked for.",
    "There are days when {T} seems far away, and on those days it is enough to take one honest step towards it.",
    "{T} does not shout. It waits at the edge of the day until we are quiet enough to notice it.",
    "Whoever practises {T} in little things will find it ready when the great things come.",
    "It is easy to admire {T} from a distance and hard to live it at the kitchen table.",
    "The old people used to say that {T} is learned the way a trade is learned, by doing it badly until one does it well.",
    "{T} asks us to loosen our grip on what we think we are owed.",
    "We cannot hand {T} to another as a finished gift; we can only live it where they can see.",
    "Where {T} is, fear has less room to stand.",
    "To grow in {T} is slow work, like the growing of an oak.",
    "Sometimes {T} looks like nothing at all: one person sitting beside another who is grieving, and saying very little.",
    "The more we try to possess {T}, the further it slips away; the more we give it, the more of it there is.",
    "Let us not wait for a better season to begin, for {T} grows best in the season we are given.",
    "{T} is not weakness, though the proud have always mistaken it for weakness.",
    "In the end we shall be asked not how much we knew about {T} but how much of it we lived.",
    "Each morning offers {T} again, as new as if it had never been offered before.",
    "{T} is a seed; it needs {V}, and it needs time.",
    "No one is too poor to give {T}, and no one is too rich to need it.",
    "The world will not be changed by speeches about {T} but by people who quietly practise it.",
    "We find {T} most often when we have stopped looking for it for ourselves.",
    "How strange that {T}, which is so simple, should be so hard to keep.",
    "{T} keeps no account of what it has given.",
    "{T} has its seasons, like any living thing: times of growth and times of rest.",
    "When we fail in {T}, as we shall, the only thing to do is to begin again.",
    "{T} is the quiet companion of {V}, and the two are seldom found apart.",
    "A house where {T} lives may be poor in everything else and still be rich.",
    "If {T} were easy, it would not need to be prayed for, practised and renewed.",
    "There is no shortcut to {T}; there is only the next step, and then the one after that.",
    "We often think of {T} as a feeling, but it is more like a habit of the hands.",
    "{T} is shy of crowds and at home in small rooms.",
    "It is God's way to come quietly, and {T} comes the same way.",
    "{T} does not ask us to be perfect, only to be present.",
    "We are held in God's patience for longer than we know, and that is where {T} is learned.",
    "What we call {T} in others is often only {V} that has been practised for a long time.",
    "{T} is worth more than the cleverest argument, and it lasts longer.",
    "Don't mistake {T} for softness; it has carried heavier loads than pride ever could.",
};

// No line has a mark, so these fit any theme without filling. There are twenty, so the
// twenty-first draw has to repeat one.
constexpr const char *musingTable[] = {
    "Most of life is made of small hours, and it is in them that we become who we are.",
    "A kind word costs nothing, and yet it is often the hardest thing to give.",
    "We are rarely asked to do great things, but we are asked every day to do small things well.",
    "Hurry is the enemy of attention, and attention is the beginning of care.",
    "The people who have helped me most were seldom the ones who said the most.",
    "What we practise in private, we become in public.",
    "No one is so far gone that gentleness cannot reach them.",
    "A grudge is a heavy thing to carry up a hill.",
    "It is strange how often the answer comes when we have stopped asking for it.",
    "Every person we meet is carrying something we cannot see.",
    "We do not have to finish the work; we only have to do our part of it faithfully.",
    "Some of the truest things are said without words: a hand on a shoulder, a place kept at the table.",
    "The heart can be trained, slowly, the way a vine is trained along a wall.",
    "We become like what we look at for a long time.",
    "Even a wasted day can be offered back, and somehow it is not wasted after all.",
    "Nothing good is ever quite lost; it goes into the ground and waits.",
    "It's not the size of the gift that matters, but the hand that gives it and the heart behind the hand.",
    "Those who listen well are rarer than those who speak well, and more needed.",
    "A quiet evening can undo the damage of a noisy week.",
    "We don't have to understand everything before we begin; we understand by beginning.",
};

// Every line takes both {T} and {U} and reads well only when they are two different words. One
// holds each mark twice, so filling has to replace every occurrence: with mercy for {T} and
// justice for {U} it becomes 'Without justice, mercy grows thin; without mercy, justice grows
// hard.'
constexpr const char *pairingTable[] = {
    "{T} and {U} are not two roads but one road seen from two hills.",
    "Without {U}, {T} grows thin; without {T}, {U} grows hard.",
    "Where {T} is planted, {U} is seldom far behind.",
    "I used to think {T} and {U} were opposites, and now I think they are sisters.",
    "Some find {T} first and {U} later; others are given them the other way round.",
    "{U} is the door, and {T} is the room beyond it.",
    "It may be that {T} is only {U} that has learned to wait.",
};

// Not all of these are questions. The first two end in a full stop, and 'Who first taught you
// {T}?' goes on with a request, so code cannot count on a question mark at the end of an entry.
constexpr const char *questionTable[] = {
    "Do not be discouraged if {T} comes slowly; the river does not reach the sea in a day.",
    "Ask yourself tonight where {T} was hidden in the day that has passed.",
    "Who first taught you {T}? Think of them now, and give thanks.",
    "What would it mean to let {T} have the first word and the last?",
    "Have we not all been carried, at one time or another, by someone else's {T}?",
    "Where is {T} needed most in your own house today?",
    "What would change if we believed that {T} is always possible, even now?",
    "Is there someone who is waiting for {T} from you, and have you kept them waiting long?",
};

// {W} takes a person, {D} something that person did and {S} something said. The quotation marks
// around {S} are written here while the full stop comes with the saying, which is why the third
// line ends at the closing quote with no stop of its own.
constexpr const char *anecdoteTable[] = {
    "{W} once told me that {T} is like bread: it must be made fresh every day.",
    "I remember {W} who {D}, and never spoke of it to anyone.",
    "When I asked {W} what {T} meant, the answer came after a long pause: \"{S}\"",
    "{W} {D}; it was a small thing, and it was {T}.",
    "Years ago {W} {D}, and I have never forgotten it.",
    "{W} used to say, \"{S}\" I did not understand it then, and I am only beginning to now.",
    "I learned more about {T} from {W} than from any book.",
};

// Entries start in lower case, with an article or 'my', because four of the anecdotes use {W}
// inside the sentence. The three that open with {W} need 'my father' turned into 'My father'.
constexpr const char *peopleTable[] = {
    "an old gardener",      "my grandmother",          "a friend from school",
    "the woman who ran the post office", "a ferryman on the river", "a young nurse",
    "a carpenter in our village", "a farmer's widow", "the baker at the corner",
    "a schoolteacher from my childhood", "a shepherd in the hills", "a monk I met on a train",
    "my father",            "a neighbour of ours",     "an old fisherman",
};

constexpr const char *deedTable[] = {
    "tended a neighbour's garden for years without being asked",
    "left a loaf on our doorstep every week the winter my mother was ill",
    "walked three miles in the rain to return a purse",
    "sat up all night with a stranger in the waiting room of a hospital",
    "mended the children's shoes for nothing and pretended it was no trouble",
    "kept a lamp in the window for a son who had gone away",
    "gave up a seat on the crowded bus and stood for the whole journey",
    "wrote a letter every month to a prisoner no one else remembered",
    "forgave a debt and then forgot it altogether",
    "swept the path to the chapel every morning before anyone else was awake",
};

// Each saying is a full sentence with its own full stop, ready to stand between quotation marks.
// 'Keep the door open; someone is on the way.' is in aphorismTable too, so a check for repeats
// within one table does not notice it coming from both.
constexpr const char *sayingTable[] = {
    "It means staying when it would be easier to go.",
    "It means doing the next kind thing, and then the next.",
    "You will know it when you have given it away.",
    "It is what is left when you stop keeping score.",
    "Start where you are, with what you have.",
    "Nobody ever regretted being gentle.",
    "A small thing done well is never small.",
    "Keep the door open; someone is on the way.",
};

// Each opening ends in a comma with no space after it, and each petition starts in lower case, so
// the two join with one space: 'O God, keep us faithful in small things.'
constexpr const char *petitionOpeningTable[] = {
    "Lord of the quiet hours,", "O God,", "Maker of the morning,", "Lord,", "Keeper of all who wait,",
    "God of the long road,",
};

// The opening gives the sentence its capital letter, so a petition used without one would start in
// lower case. Six of the twelve take {T}, and one of those takes {V} as well.
constexpr const char *petitionTable[] = {
    "teach us {T}, and teach us to begin it today.",
    "grant us {T} for the hours ahead, and the courage to use it.",
    "where we are hard, make us soft; where we are weak, make us steady.",
    "keep us faithful in small things.",
    "let {T} be the first thing we reach for and the last thing we let go.",
    "open our hands, that we may receive {T} and pass it on.",
    "be near to those who have no one near them tonight.",
    "when we forget, remind us; when we fall, lift us up.",
    "make of our days a place where {T} can live.",
    "let our words be few and our kindness many.",
    "give us {V} enough to wait, and {T} enough to act.",
    "keep watch over all who are travelling tonight, and bring them safely home.",
};

// Written to end a piece: the lines look back on the day or send the reader out, and would be out
// of place earlier. 'May {T} keep us, and may we keep {T}.' has the mark twice and 'Let that be
// enough for now' has none, so filling has to cope with any number.
constexpr const char *closingTable[] = {
    "So let us go out into the day carrying a little {T}, and see where it is needed.",
    "Tomorrow we will try again, and that, too, is {T}.",
    "This is enough for today: one act of {T}, done well.",
    "And so the day ends, and {T} remains.",
    "Go gently, then, and let {T} go before you.",
    "May {T} keep us, and may we keep {T}.",
    "Let that be enough for now; the rest will come in its time.",
    "It is late, and the lamp is burning low, but {T} does not sleep.",
};

// Short sayings that need no text around them. Only the first two take {T}; the other five read
// the same whatever the theme, so they can turn up word for word under different themes.
constexpr const char *aphorismTable[] = {
    "The smallest act of {T} outlives the largest intention.",
    "{T} is the work of a lifetime and the gift of a moment.",
    "A quiet heart hears what a busy one cannot.",
    "Be patient with the seed; it knows the way up.",
    "Wherever two are reconciled, the world is a little mended.",
    "Keep the door open; someone is on the way.",
    "What is given in secret is never lost.",
};

// All lines share the frame 'For ..., we give thanks.', so several in a row read as a refrain; a
// new line needs the same ending. One takes {T} and the last takes {U}, while the other eight are
// ready as they are.
constexpr const char *thanksgivingTable[] = {
    "For bread on the table and hands to share it, we give thanks.",
    "For the river that does not stop, we give thanks.",
    "For friends who stay when the night is long, we give thanks.",
    "For {T} shown to us when we had not earned it, we give thanks.",
    "For the first bird of the morning, we give thanks.",
    "For the quiet at the end of the day, we give thanks.",
    "For hands that mend what others have broken, we give thanks.",
    "For gardens kept by those who will not see them grown, we give thanks.",
    "For every door that was opened to us, we give thanks.",
    "For {U} in hard times, we give thanks.",
};

// Every line closes with 'teach us' and a mark, the first six with {T} and the last two with {U}.
// A caller that uses the whole table therefore needs a value for {U} even when it has one main
// theme.
constexpr const char *litanyNeedTable[] = {
    "When the road is long, teach us {T}.",
    "When the house is cold, teach us {T}.",
    "When words fail us, teach us {T}.",
    "When we are tired of waiting, teach us {T}.",
    "When others are unkind, teach us {T}.",
    "When the news is hard, teach us {T}.",
    "When we are proud, teach us {U}.",
    "When we are afraid, teach us {U}.",
};

// The refrain stands at the front here, 'Be with', where litanyNeedTable has it at the end. No
// line has a mark.
constexpr const char *litanyPeopleTable[] = {
    "Be with those who travel tonight.",
    "Be with those who keep watch beside the sick.",
    "Be with those who have lost their way.",
    "Be with those who work while others sleep.",
    "Be with those who have no one to wait for them.",
    "Be with those who mourn, and with those who comfort them.",
    "Be with the children, and with all who teach them.",
};

// The one table with letters outside ASCII, and each entry has some. They have to be decoded as
// UTF-8: read as Latin-1, the two bytes of 'É' would turn into two characters. Each story is two
// string pieces that the compiler joins, so the first has to end in a space and the comma stands
// only after the second.
constexpr const char *accentedStoryTable[] = {
    "Éliane keeps the café by the station, and she knows every traveller's name by the second visit. "
    "When I asked her why she bothers, she laughed and said that a name is the cheapest gift there is.",
    "In Zürich I once watched Herr Müller sweep the snow from his neighbour's steps before he swept his own. "
    "He did it every morning that winter, and as far as I know the neighbour never found out who it was.",
    "Old Señor Núñez sits in the square every evening with a bag of bread for the pigeons. \"Mañana I may not "
    "be here,\" he says, \"but today they will eat.\"",
    "Mère Thérèse, who ran the little school on the hill, had one rule for quarrels: both children had to "
    "speak, and both had to listen, and nobody went home until it was done.",
    "Hélène, a nurse from Lyon, told me that she prays à la manière of her mother: quickly, "
    "standing up, and usually while the soup is on.",
    "At a café in Zürich an old man shared his table with me without a word, and it was the best "
    "conversation of the whole journey.",
    "Éliane's grandmother had a saying that she kept over the café door: à chacun son pain, to each one "
    "their bread. No one who came in hungry ever left that way.",
    "A friend from Zürich wrote to me that she had found, at last, a kind of déjà vu in her own kitchen: "
    "the feeling that she had always been at home there, and had only needed to notice.",
};

// Each line holds the word that rareWordTable files it under, and the word is in no other table
// here. The first line opens with it, so a search that minds capitals finds 'steadfastness' in
// only two of the three.
constexpr const char *steadfastnessTable[] = {
    "Steadfastness is not stubbornness: the oak bends in the storm and is still standing in the morning.",
    "We do not choose our storms, but we may choose steadfastness in them.",
    "Her steadfastness was never loud; she simply came back, day after day, and did what needed doing.",
};

constexpr const char *forbearanceTable[] = {
    "Forbearance is the art of letting a sharp word fall to the ground unanswered.",
    "We owe one another more forbearance than we usually give, and we shall need more than we expect.",
};

// A line belongs here only if it has the word itself, not just the idea: 'holding what we cherish
// with open hands' alone would not be found under 'detachment'.
constexpr const char *detachmentTable[] = {
    "Detachment does not mean caring less; it means holding what we cherish with open hands.",
    "There is a kind of detachment that is only coldness, and another kind that is freedom.",
    "The old gardener's detachment surprised me: he planted trees whose shade he knew he would never sit in.",
};

constexpr const char *equanimityTable[] = {
    "Equanimity is the still surface of the pond after the stone has sunk.",
    "She met good news and bad with the same equanimity, and with the same pot of tea.",
};

// Pairs each word, in lower case, with the array of sentences that use it, so a caller can place a
// sentence and know which rare word came with it. The pairing is kept by hand: a sentence put into
// the wrong array still compiles.
constexpr PhraseTables::RareWord rareWordTable[] = {
    {"steadfastness", steadfastnessTable},
    {"forbearance", forbearanceTable},
    {"detachment", detachmentTable},
    {"equanimity", equanimityTable},
};

// A table with a single entry: the three pieces have no comma between them and form one paragraph.
// It promises a year 'from the first thaw to the next snow', which longTransitionTable follows
// from its thaw to its midwinter, so the two have to change together.
constexpr const char *longOpeningTable[] = {
    "This is a longer walk than the others, and it is meant to be read slowly, a little at a time, perhaps "
    "over several evenings. It follows one year in one small place, from the first thaw to the next snow, and "
    "it stops wherever something asked to be noticed.",
};

// In the order of the year, for the long section that walks through one.
constexpr const char *longTransitionTable[] = {
    "The thaw came late that year.",
    "Some days later I went back.",
    "It rained for most of the next month.",
    "By the time the blossom was out, the mornings were warm.",
    "Not much happened that week, which is itself worth remembering.",
    "By the middle of the year the days were long.",
    "Then came a stretch of fine weather.",
    "At the height of summer everything slowed down.",
    "Later, when the harvest was in, I thought of this again.",
    "The leaves turned and began to fall.",
    "The first frost came in the night.",
    "By midwinter the year had almost gone round.",
};
}

namespace PhraseTables {
// The arrays behind these functions have static storage, so what they refer to stays valid for the
// whole run and a caller has nothing to free.
Table keyThemes() { return keyThemeTable; }
Table otherThemes() { return otherThemeTable; }
Table virtues() { return virtueTable; }
// A list of tables, not one table: the first index picks the setting, the second a line in it. The
// second has to stay below that setting's own size, which runs from six to nine.
std::span<const Table> settings() { return settingTable; }
Table bridges() { return bridgeTable; }
Table reflections() { return reflectionTable; }
Table musings() { return musingTable; }
Table pairings() { return pairingTable; }
Table questions() { return questionTable; }
// Some lines need a pick from people() and deeds(), others from people() and sayings(); no line
// takes both a deed and a saying.
Table anecdotes() { return anecdoteTable; }
Table people() { return peopleTable; }
Table deeds() { return deedTable; }
Table sayings() { return sayingTable; }
Table petitionOpenings() { return petitionOpeningTable; }
Table petitions() { return petitionTable; }
Table closings() { return closingTable; }
Table aphorisms() { return aphorismTable; }
Table thanksgivings() { return thanksgivingTable; }
Table litanyNeeds() { return litanyNeedTable; }
Table litanyPeople() { return litanyPeopleTable; }
Table accentedStories() { return accentedStoryTable; }
// Gives word and sentences together, so a new rare word needs its array and a row in rareWordTable
// but no function of its own.
std::span<const RareWord> rareWords() { return rareWordTable; }
Table longOpening() { return longOpeningTable; }
// The order matters here: drawn at random, the first frost could come before the blossom. Walk it
// from first to last.
Table longTransitions() { return longTransitionTable; }
}
