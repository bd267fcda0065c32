/*
 * Exercises the older reference-counted arrays, dictionaries and strings, and the C-style arrays
 * that are driven by free functions. Most array tests build a list of one-letter strings with
 * arrayOf and read it back with joined, so an expected order is plain text such as "ebcd". The
 * fixture's pool keeps the objects that the create functions hand out until the test ends, so raw
 * pointers need no release, and expected reference counts include the pool's share.
 */
#include "engine/foundation/AutoreleasePool.h"
#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/Boxes.h"
#include "engine/foundation/legacy/CArray.h"
#include "engine/foundation/legacy/Dictionary.h"
#include "engine/foundation/legacy/String.h"
#include "tests/foundation/FileFixture.h"

namespace engine {
namespace {

// Offers no way to copy it, so a cloned container leaves it out.
struct Unclonable : Ref {};

class LegacyTest : public test::FileFixture {
protected:
    static __Array* arrayOf(std::string_view letters) {
        __Array* array = __Array::create();
        for (const char letter : letters) {
            array->addObject(__String::create({letter}));
        }
        return array;
    }

    // The cast is unchecked, so every entry has to be a __String.
    static std::string joined(const __Array* array) {
        std::string text;
        for (Ref* object : *array) {
            text += static_cast<__String*>(object)->getCString();
        }
        return text;
    }

    AutoreleasePool pool{"test"};
};

TEST_F(LegacyTest, ArrayReordersAndIgnoresWildArguments) {
    __Array* array = arrayOf("abcde");
    // The last entry fills the gap, so abcde becomes ebcd. Reversed that is dcbe, and exchanging
    // the two ends gives ecbd.
    array->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(joined(array), "ebcd");
    array->reverseObjects();
    array->exchangeObject(array->objectAtIndex(0), array->lastObject());
    EXPECT_EQ(joined(array), "ecbd");

    // Four entries are left, so 5 lies past even the place after the last one. Each call below
    // must leave the order as it was.
    for (const __Array::Index wild : {-1, 5, 1 << 30}) {
        EXPECT_EQ(array->objectAtIndex(wild), nullptr);
        array->insertObject(array->lastObject(), wild);
        array->replaceObjectAtIndex(wild, array->lastObject());
        array->removeObjectAtIndex(wild);
        array->fastRemoveObjectAtIndex(wild);
        array->exchangeObjectAtIndex(0, wild);
    }
    // The array is its own argument, so both calls must cope with a source that changes under
    // them: the first turns four entries into eight, the second empties the list.
    array->addObjectsFromArray(array);
    EXPECT_EQ(joined(array), "ecbdecbd");
    array->removeObjectsInArray(array);
    EXPECT_EQ(array->randomObject(), nullptr);
}

TEST_F(LegacyTest, ArrayCapacityDoublesAndShrinks) {
    EXPECT_EQ(arrayOf("1234567")->capacity(), 7);
    // The eighth entry outgrows a capacity of 7 and doubles it to 14; trimming then leaves room
    // for just the 8 in use.
    __Array* array = arrayOf("12345678");
    EXPECT_EQ(array->capacity(), 14);
    array->reduceMemoryFootprint();
    EXPECT_EQ(array->capacity(), 8);
    EXPECT_EQ(__Array::create()->clone()->capacity(), 1);
    EXPECT_EQ(__Array::createWithCapacity(PTRDIFF_MAX)->count(), 0);
}

TEST_F(LegacyTest, CArraysGrowMoveAndCountTheirReferences) {
    ccArray* array = ccArrayNew(0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->capacity, 7);
    const RefPtr<__String> a = makeRef<__String>("a"), b = makeRef<__String>("b"), c = makeRef<__String>("c");
    for (__String* letter : {a.get(), b.get(), c.get()}) {
        ccArrayAppendObjectWithResize(array, letter);
    }
    // Appending the array to itself gives abcabc. The count of a is then 3: one for its RefPtr and
    // one for each of its two entries.
    ccArrayAppendArrayWithResize(array, array);
    EXPECT_EQ(array->count, 6);
    EXPECT_EQ(a->getReferenceCount(), 3u);
    const auto letters = [&] {
        std::string text;
        for (std::int64_t i = 0; i < array->count; ++i) {
            text += static_cast<__String*>(array->elements[i])->getCString();
        }
        return text;
    };
    ccArrayInsertObjectAtIndex(array, c.get(), 0);
    ccArrayInsertObjectAtIndex(array, c.get(), 9);  // Beyond the end: nothing.
    EXPECT_EQ(letters(), "cabcabc");
    // Seven entries fit a capacity of 7 exactly, so growth waits for this eighth one.
    ccArrayAppendObjectWithResize(array, a.get());
    EXPECT_EQ(array->capacity, 14);
    ccArrayFastRemoveObjectAtIndex(array, 0);
    EXPECT_EQ(letters(), "aabcabc");
    // Takes out the first b alone, giving aacabc; swapping places 0 and 4 then makes bacaac.
    ccArrayRemoveObject(array, b.get());
    ccArraySwapObjectsAtIndexes(array, 0, 4);
    EXPECT_EQ(letters(), "bacaac");
    EXPECT_EQ(ccArrayGetIndexOfObject(array, c.get()), 2);
    ccArrayRemoveObjectAtIndex(array, 0, false);  // The reference is the caller's now.
    // The count of b is still 2 here, its RefPtr's and the one the array gave up without
    // releasing.
    b->release();
    EXPECT_EQ(b->getReferenceCount(), 1u);
    ccArrayShrink(array);
    EXPECT_EQ(array->capacity, 5);
    ccArrayFree(array);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u);

    ccCArray* values = ccCArrayNew(0);
    int numbers[7] = {};
    for (int i = 0; i < 6; ++i) {
        ccCArrayInsertValueAtIndex(values, &numbers[i], i);
    }
    EXPECT_EQ(values->capacity, 7);
    // Unlike ccArray, this kind already doubles when the seventh value arrives. Removing index 1
    // then drops the address of numbers[0], and the later values move down in order.
    ccCArrayInsertValueAtIndex(values, &numbers[6], 0);
    EXPECT_EQ(values->capacity, 14);
    ccCArrayRemoveValueAtIndex(values, 1);
    EXPECT_EQ(values->count, 6);
    EXPECT_EQ(values->values[0], &numbers[6]);
    EXPECT_EQ(values->values[1], &numbers[1]);
    ccCArrayFree(values);
}

TEST_F(LegacyTest, ArrayComparesByIdentityAndClonesWhatItCan) {
    __Array* longer = arrayOf("ab");
    __Array* shorter = __Array::createWithObject(longer->objectAtIndex(0));
    // The comparison covers the entries of the array it is called on, so a prefix equals the
    // longer array but not the reverse.
    EXPECT_TRUE(shorter->isEqualToArray(longer));
    EXPECT_FALSE(longer->isEqualToArray(shorter));

    longer->addObject(makeAutoreleased<Unclonable>());
    EXPECT_EQ(joined(longer->clone()), "ab");
    EXPECT_FALSE(longer->clone()->isEqualToArray(longer));

    // The array now holds a reference to itself. The removal at the end breaks that cycle, without
    // which its count could never reach zero.
    shorter->addObject(shorter);
    EXPECT_EQ(shorter->clone()->count(), 2);
    shorter->removeLastObject();
}

TEST_F(LegacyTest, ArrayHandsItsReferenceOverOnRequest) {
    const auto array = makeRef<__Array>();
    array->addObject(makeRef<Unclonable>());
    Ref* object = array->lastObject();
    // The array has the sole reference, so replacing the object with itself must not release it
    // before retaining it.
    array->replaceObjectAtIndex(0, object);
    array->removeLastObject(false);
    // The false above left the array's reference uncollected; adopt takes it over without adding
    // one, and the object dies with this temporary.
    EXPECT_EQ(RefPtr<Ref>::adopt(object)->getReferenceCount(), 1u);
}

TEST_F(LegacyTest, ReadsFilesAsStrings) {
    put("list", "<plist><array><integer>5</integer><string>x</string></array></plist>");
    const __Array* array = __Array::createWithContentsOfFile("list");
    EXPECT_EQ(joined(array), "5x");
    // The list is sized to the two entries read, not to the usual minimum of 7.
    EXPECT_EQ(array->capacity(), 2);
    EXPECT_EQ(__String::createWithContentsOfFile(put("number", "12ab"))->intValue(), 12);
    EXPECT_FALSE(__String::createWithContentsOfFile("missing")->boolValue());
}

TEST_F(LegacyTest, DictionaryKeepsOrderAndWholeKeys) {
    const std::string longKey(300, 'k');
    __Dictionary* dictionary = __Dictionary::create();
    __Integer* replaced = __Integer::create(1);
    dictionary->setObject(replaced, longKey);
    dictionary->setObject(makeAutoreleased<Unclonable>(), "plain");
    dictionary->setObject(__Bool::create(true), "flag");
    // Setting a key again releases the old value, which leaves the pool's reference, and moves the
    // entry to the end. The order becomes plain, flag, longKey, and the clone drops plain, so its
    // first key is flag.
    dictionary->setObject(__Integer::create(2), longKey);
    EXPECT_EQ(replaced->getReferenceCount(), 1u);

    __Dictionary* copy = dictionary->clone();
    EXPECT_EQ(copy->count(), 2u);
    EXPECT_EQ(std::get<std::string>(copy->begin()->key), "flag");
    EXPECT_NE(copy->objectForKey(longKey), dictionary->objectForKey(longKey));
    EXPECT_EQ(static_cast<__Integer*>(copy->objectForKey(longKey))->getValue(), 2);
    copy->removeObjectForKey(longKey);
    EXPECT_EQ(copy->objectForKey(longKey), nullptr);

    dictionary->setObject(dictionary, "itself");
    // Inside the clone, the entry that pointed back to the dictionary becomes an empty dictionary,
    // so cloning ends instead of recursing.
    EXPECT_EQ(static_cast<__Dictionary*>(dictionary->clone()->objectForKey("itself"))->count(), 0u);
    dictionary->removeObjectForKey("itself");
}

}  // namespace
}  // namespace engine
